// The small window over the slides: a Document Picture-in-Picture window where the browser has one (here a
// frame of the page stands in for it, which the test can look into), and no menu item where it has not.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { describe, test } from 'node:test';
import { Page, pageFolder, serve, browserForFile } from './support.mjs';

const shared = browserForFile();
const { cleanups } = shared;

// The page with the browser's Picture-in-Picture as it is here ('as is'), taken away ('missing'), or a
// stand-in that opens a frame of the page ('frame').
async function served(pictureInPicture, { clock = false } = {}) {
    const folder = pageFolder({ 'student.txt': Buffer.from('Ann\r\nBob\r\n') });
    const server = await serve(folder);
    const before = async (page) => {
        await page.addInitScript((kind) => {
            if (kind === 'missing') {
                delete window.documentPictureInPicture;
            } else if (kind === 'frame') {
                // The browser's own is a getter: replaced, not assigned.
                Object.defineProperty(window, 'documentPictureInPicture', { configurable: true, value: {
                    requestWindow: (options) => {
                        const frame = document.createElement('iframe');
                        frame.id = 'pip';
                        frame.width = options.width;
                        frame.height = options.height;
                        document.body.append(frame);
                        return Promise.resolve(frame.contentWindow);
                    },
                } });
            }
        }, pictureInPicture);
    };
    const page = await Page.open(shared.browser, server.url, { before, clock });
    cleanups.push(() => page.close(), () => server.close(), () => fs.rmSync(folder, { recursive: true, force: true }));
    return page.shown();
}

async function menuTexts(page) {
    const window = await page.page.locator('#window').boundingBox();
    await page.page.mouse.click(window.x + 20, window.y + 150, { button: 'right' });
    const texts = await page.page.locator('#windowMenu button').allTextContents();
    await page.page.keyboard.press('Escape');
    return texts;
}

// Opens the background's menu, then each submenu on the way, and chooses the last item.
async function choose(page, ...path) {
    const window = await page.page.locator('#window').boundingBox();
    await page.page.mouse.click(window.x + 20, window.y + 150, { button: 'right' });
    for (const name of path.slice(0, -1)) {
        await page.page.click(`#windowMenu [aria-haspopup="menu"]:has-text("${name}")`);
    }
    await page.page.click(`#windowMenu button:visible:has(span:text-is("${path.at(-1)}"))`);
}

const inSmall = (page, id) => page.page.frameLocator('#pip').locator('#' + id);

describe('the small window', () => {
    test('is not offered where the browser has no Picture-in-Picture', async () => {
        const page = await served('missing');
        const texts = await menuTexts(page);
        assert.ok(texts.includes('全屏显示F11'));
        assert.ok(!texts.some((text) => text.startsWith('小窗口')));
        await page.page.keyboard.press('F10');
        assert.equal(await page.page.locator('#pip').count(), 0);
    });

    test('is offered where the browser has it', async () => {
        const page = await served('as is');
        const has = await page.page.evaluate(() => 'documentPictureInPicture' in window);
        assert.equal((await menuTexts(page)).includes('小窗口F10'), has);
    });

    test('opens from the menu, shows the time, draws, and goes back', async () => {
        const page = await served('frame');
        const window = await page.page.locator('#window').boundingBox();
        await page.page.mouse.click(window.x + 20, window.y + 150, { button: 'right' });
        await page.page.click('#windowMenu button:has-text("小窗口")');
        await inSmall(page, 'smallTime').filter({ hasText: '0:05:00' }).waitFor();
        await inSmall(page, 'smallStartStop').click();
        await page.page.waitForFunction(() => document.getElementById('s').value !== '0');
        await inSmall(page, 'smallDraw').click();
        await page.page.waitForFunction(() => ['Ann', 'Bob'].includes(document.getElementById('Label2').textContent));
        await page.page.waitForTimeout(2500);
        const drawn = await page.text('Label2');
        assert.equal(await inSmall(page, 'smallName').textContent(), drawn);
        assert.match(await inSmall(page, 'smallTime').textContent(), /^0:04:5\d$/);
        await inSmall(page, 'smallBack').click();
        assert.equal(await page.text('Label2'), drawn);
        assert.deepEqual(page.errors.filter((error) => !error.includes('404')), []);
    });

    test('shows the warning in amber and the time over in red, with the fields\' words', async () => {
        const page = await served('frame', { clock: true });
        await choose(page, '结束前提醒', '30 秒');
        await choose(page, '超时后正计时');
        await page.typeInto('m', '0');
        await page.typeInto('s', '31');
        await page.page.keyboard.press('F10');
        const time = inSmall(page, 'smallTime');
        await time.filter({ hasText: '0:00:31' }).waitFor();
        const look = () => time.evaluate((element) => [getComputedStyle(element).color, element.getAttribute('aria-description')]);
        assert.deepEqual(await look(), ['rgb(0, 255, 0)', null]);
        await inSmall(page, 'smallStartStop').click();
        await page.page.clock.runFor(1000);
        await time.filter({ hasText: '0:00:30' }).waitFor();
        assert.deepEqual(await look(), ['rgb(255, 176, 0)', '快到时间了']);
        await page.page.clock.runFor(31000);
        await time.filter({ hasText: '0:00:01' }).waitFor();
        assert.deepEqual(await look(), ['rgb(255, 0, 0)', '已超时']);
        assert.deepEqual(page.errors.filter((error) => !error.includes('404')), []);
    });

    test('进度圆环 shrinks in the window and the small window, in the digits\' colours', async () => {
        const page = await served('frame', { clock: true });
        await choose(page, '结束前提醒', '30 秒');
        await choose(page, '进度圆环');
        await page.typeInto('m', '0');
        await page.typeInto('s', '40');
        // The colour of the share, and where it begins, clockwise from twelve o'clock.
        const look = (ring) => ring.evaluate((element) => {
            const stops = [...element.style.background.matchAll(/(rgb\([^)]*\))\s+([\d.]+)deg/g)];
            const share = stops.find((stop) => stop[1] !== 'rgb(0, 0, 0)');
            return [getComputedStyle(element).display, share && Math.round(parseFloat(share[2])), share && share[1]];
        });
        const ring = page.page.locator('#progressRing');
        assert.deepEqual(await look(ring), ['block', 0, 'rgb(0, 255, 0)']);
        await page.page.click('#Command1');
        await page.page.clock.runFor(5000);
        assert.deepEqual(await look(ring), ['block', 45, 'rgb(0, 255, 0)']);
        await page.page.clock.runFor(15000);
        assert.deepEqual(await look(ring), ['block', 180, 'rgb(255, 176, 0)']);
        await page.page.keyboard.press('F10');
        await inSmall(page, 'smallTime').filter({ hasText: '0:00:20' }).waitFor();
        assert.deepEqual(await look(inSmall(page, 'progressRing')), ['block', 180, 'rgb(255, 176, 0)']);
        assert.deepEqual(page.errors.filter((error) => !error.includes('404')), []);
    });
});
