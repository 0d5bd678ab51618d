// What the page says aloud and tells screen readers, and a calm draw where less motion is asked for.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { describe, test } from 'node:test';
import { Page, pageFolder, serve, browserForFile } from './support.mjs';

const shared = browserForFile();
const { cleanups } = shared;

// Stands in for the browser's speech, which a headless browser has no voices for: records each call.
// Its voices are given as [language, name] pairs; window.ostrevaneVoicesArrive(pairs) changes them later.
const standInSpeech = (given) => {
    window.ostrevaneSpoken = [];
    window.SpeechSynthesisUtterance = class {
        constructor(text) {
            this.text = text;
            this.lang = '';
            this.voice = null;
        }
    };
    const toVoices = (pairs) => pairs.map(([lang, name]) => ({ lang, name }));
    let voices = toVoices(given);
    const listeners = [];
    window.ostrevaneVoicesArrive = (pairs) => {
        voices = toVoices(pairs);
        listeners.forEach((listener) => listener(new Event('voiceschanged')));
    };
    Object.defineProperty(window, 'speechSynthesis', {
        configurable: true,
        value: {
            getVoices: () => voices,
            addEventListener: (type, listener) => type === 'voiceschanged' && listeners.push(listener),
            cancel: () => window.ostrevaneSpoken.push('cancel'),
            speak: (utterance) => window.ostrevaneSpoken.push(
                `speak ${utterance.text} ${utterance.lang} ${utterance.voice && utterance.voice.name}`),
        },
    });
};

const noSpeech = () => {
    Object.defineProperty(window, 'speechSynthesis', { configurable: true, value: undefined });
};

const withMandarin = [['en-US', 'English'], ['zh-CN', 'Mandarin']];

async function served({ names = ['Ann'], speech = standInSpeech, voices = withMandarin, reducedMotion } = {}) {
    const folder = pageFolder({ 'student.txt': Buffer.from(names.join('\r\n') + '\r\n') });
    const server = await serve(folder);
    const page = await Page.open(shared.browser, server.url, {
        clock: true,
        before: async (opened) => {
            await opened.addInitScript(speech, voices);
            if (reducedMotion) {
                await opened.emulateMedia({ reducedMotion });
            }
        },
    });
    cleanups.push(() => page.close(), () => server.close(), () => fs.rmSync(folder, { recursive: true, force: true }));
    return page.shown();
}

const spoken = (page) => page.page.evaluate(() => window.ostrevaneSpoken);
const told = (page, id) => page.page.evaluate((region) => document.getElementById(region).textContent, id);

async function readAloudItem(page) {
    const window = await page.page.locator('#window').boundingBox();
    await page.page.mouse.click(window.x + 20, window.y + 150, { button: 'right' });
    return page.page.locator('role=menuitemcheckbox[name=/朗读抽中的名字/]');
}

describe('reading aloud', () => {
    test('is off at first; turned on, each drawn name is said once, and a new draw cuts it off', async () => {
        const page = await served();
        await page.page.clock.runFor(2100);
        await page.click('Command4');
        await page.page.clock.runFor(2100);
        assert.deepEqual(await spoken(page), []);
        const item = await readAloudItem(page);
        assert.equal(await item.textContent(), '朗读抽中的名字');
        assert.equal(await item.getAttribute('aria-checked'), 'false');
        await item.click();
        await page.click('Command2');
        await page.click('Command4');
        await page.page.clock.runFor(1900);
        assert.deepEqual(await spoken(page), [], 'nothing while the names roll');
        await page.page.clock.runFor(200);
        assert.deepEqual(await spoken(page), ['cancel', 'speak Ann zh-CN Mandarin']);
        await page.click('Command4');
        assert.deepEqual(await spoken(page), ['cancel', 'speak Ann zh-CN Mandarin', 'cancel']);
        await page.page.clock.runFor(2100);
        assert.equal((await spoken(page)).length, 3, 'nobody left: nothing said');
        assert.equal(await (await readAloudItem(page)).getAttribute('aria-checked'), 'true');
    });

    for (const [what, options] of [
        ['without the browser\'s speech', { speech: noSpeech }],
        ['without a Mandarin voice', { voices: [['en-US', 'English'], ['zh-HK', 'Cantonese']] }],
        ['before the browser has told its voices', { voices: [] }],
    ]) {
        test(`${what} the item says so and stays off`, async () => {
            const page = await served(options);
            const item = await readAloudItem(page);
            assert.equal(await item.textContent(), '朗读抽中的名字（没有中文语音）');
            assert.ok(await item.isDisabled());
            assert.equal(await item.getAttribute('aria-checked'), 'false');
        });
    }

    test('voices told of after the page opened are used', async () => {
        const page = await served({ voices: [] });
        await page.page.evaluate(() => window.ostrevaneVoicesArrive([['en-GB', 'English'], ['zh-TW', 'Mandarin']]));
        const item = await readAloudItem(page);
        assert.equal(await item.textContent(), '朗读抽中的名字');
        await item.click();
        await page.page.clock.runFor(2100);
        await page.click('Command4');
        await page.page.clock.runFor(2100);
        assert.deepEqual(await spoken(page), ['cancel', 'speak Ann zh-CN Mandarin']);
    });
});

describe('screen readers', () => {
    test('hear the drawn name and the time up once each, never the rolling names or the seconds', async () => {
        const page = await served({ names: ['Ann', 'Bob'] });
        await page.page.clock.runFor(2100);
        assert.equal(await page.page.getAttribute('#said', 'role'), 'status');
        assert.equal(await page.page.getAttribute('#alerted', 'role'), 'alert');
        for (const id of ['h', 'm', 's', 'Label2', 'Label4']) {
            assert.equal(await page.page.getAttribute('#' + id, 'aria-live'), 'off', id);
        }
        await page.click('Command4');
        await page.page.clock.runFor(1000);
        assert.equal(await told(page, 'said'), '');
        await page.page.clock.runFor(1100);
        const winner = await page.text('Label2');
        assert.ok(['Ann', 'Bob'].includes(winner));
        assert.equal(await told(page, 'said'), winner);
        await page.typeInto('m', '0');
        await page.typeInto('s', '2');
        await page.click('Command1');
        await page.page.clock.runFor(2500);
        assert.equal(await told(page, 'alerted'), '');
        assert.equal(await told(page, 'said'), winner);
        await page.page.clock.runFor(1000);
        await page.waitForBox();
        assert.equal(await told(page, 'alerted'), '时间到！');
        assert.equal(await told(page, 'said'), winner);
    });
});

describe('less motion', () => {
    for (const [reducedMotion, rolls] of [['no-preference', true], ['reduce', false]]) {
        test(`a draw with ${reducedMotion} ${rolls ? 'rolls the names' : 'keeps the label still until the name'}`, async () => {
            const page = await served({ names: ['Ann', 'Bob', 'Cy'], reducedMotion });
            // Past the start-up's two seconds, where a draw begun would end early.
            await page.page.clock.runFor(2100);
            // Every text the label takes during the draw, however the steps fall.
            await page.page.evaluate(() => {
                window.ostrevaneShown = [];
                const label = document.getElementById('Label2');
                new MutationObserver(() => window.ostrevaneShown.push(label.textContent))
                    .observe(label, { childList: true, characterData: true, subtree: true });
            });
            await page.click('Command4');
            await page.page.clock.runFor(2100);
            const shown = await page.page.evaluate(() => window.ostrevaneShown);
            if (rolls) {
                assert.ok(shown.length > 5, `the names roll: ${shown.length} changes`);
            } else {
                assert.deepEqual(shown, [await page.text('Label2')], 'one change, to the name drawn');
            }
            assert.ok(['Ann', 'Bob', 'Cy'].includes(await page.text('Label2')));
        });
    }
});
