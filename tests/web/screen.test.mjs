// Full screen, the wake lock, and the alarm of a page the teacher has hidden behind another tab.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { describe, test } from 'node:test';
import { Page, pageFolder, serve, browserForFile } from './support.mjs';

const shared = browserForFile();
const { cleanups } = shared;

async function served(options = {}) {
    const folder = pageFolder({ 'student.txt': Buffer.from('Ann\r\nBob\r\n') });
    const server = await serve(folder);
    const page = await Page.open(shared.browser, server.url, options);
    cleanups.push(() => page.close(), () => server.close(), () => fs.rmSync(folder, { recursive: true, force: true }));
    return page.shown();
}

// Where the hours field and the draw label are, and how large their fonts.
function geometry(page) {
    return page.page.evaluate(() => {
        const client = document.getElementById('window');
        const h = document.getElementById('h');
        const draw = document.getElementById('Label2');
        return {
            full: document.fullscreenElement === client,
            width: client.clientWidth,
            height: client.clientHeight,
            h: [h.offsetLeft, h.offsetTop, h.offsetWidth, h.offsetHeight, parseFloat(getComputedStyle(h).fontSize)],
            drawFont: parseFloat(draw.style.fontSize),
        };
    });
}

const fullScreen = (page, on) => page.page.waitForFunction(
    (wanted) => (document.fullscreenElement !== null) === wanted, on);

describe('full screen', () => {
    test('F11 grows the layout to the screen, centred; Esc brings the window back', async () => {
        const page = await served();
        const windowed = await geometry(page);
        await page.page.keyboard.press('F11');
        await fullScreen(page, true);
        await page.page.waitForFunction(() => document.getElementById('h').offsetWidth > 113);
        const full = await geometry(page);
        assert.ok(full.full, 'the window itself is full screen');
        const scale = Math.min(full.width / 857, full.height / 284);
        const left = (full.width - 857 * scale) / 2;
        const top = (full.height - 284 * scale) / 2;
        const [x, y, width, height, font] = full.h;
        assert.ok(Math.abs(x - (left + 48 * scale)) <= 2 && Math.abs(y - (top + 76 * scale)) <= 2, `h at ${x}, ${y}`);
        assert.ok(Math.abs(width - 113 * scale) <= 2 && Math.abs(height - 105 * scale) <= 2, `h ${width} x ${height}`);
        assert.ok(Math.abs(font - 96 * scale) <= 1, `h's font ${font}`);
        assert.ok(full.drawFont > windowed.drawFont);
        await page.page.keyboard.press('Escape');
        await fullScreen(page, false);
        await page.page.waitForFunction(() => document.getElementById('h').offsetWidth === 113);
        assert.deepEqual(await geometry(page), windowed);
    });

    test('the background menu toggles it, and the window follows the browser leaving it', async () => {
        const page = await served();
        const window = await page.page.locator('#window').boundingBox();
        const menuItem = 'role=menuitemcheckbox >> nth=0';
        await page.page.mouse.click(window.x + 20, window.y + 150, { button: 'right' });
        assert.equal(await page.page.locator(menuItem).textContent(), '全屏显示F11');
        assert.equal(await page.page.getAttribute(menuItem, 'aria-checked'), 'false');
        await page.page.click(menuItem);
        await fullScreen(page, true);
        // The browser leaves full screen by itself (its own Esc): the window is back, and F11 enters again.
        await page.page.evaluate(() => document.exitFullscreen());
        await fullScreen(page, false);
        await page.page.waitForFunction(() => document.getElementById('h').offsetWidth === 113);
        await page.page.keyboard.press('F11');
        await fullScreen(page, true);
        const full = await page.page.evaluate(() => document.getElementById('window').clientWidth);
        await page.page.mouse.click(20, 20, { button: 'right' });
        assert.equal(await page.page.getAttribute(menuItem, 'aria-checked'), 'true');
        await page.page.click(menuItem);
        await fullScreen(page, false);
        assert.ok(full > 857);
    });
});

describe('the screen', () => {
    test('is held awake while the countdown runs, and again when the page is shown', async () => {
        const page = await served({ clock: true });
        // How many requests and releases the page has made; the releases settle a moment later.
        const calls = async (requests, releases) => {
            await page.page.waitForFunction(([r, l]) => {
                const calls = window.ostrevaneSpies.wakeLock;
                return calls.filter((call) => call === 'request screen').length === r
                    && calls.filter((call) => call === 'release').length === l;
            }, [requests, releases]);
        };
        assert.deepEqual(await page.wakeLockCalls(), []);
        await page.click('Command1');
        await calls(1, 0);
        // The browser lets go of the lock while the page is hidden: it is asked again when it shows.
        await page.page.evaluate(() => document.dispatchEvent(new Event('visibilitychange')));
        await calls(2, 1);
        await page.click('Command1');
        await calls(2, 2);
        await page.page.evaluate(() => document.dispatchEvent(new Event('visibilitychange')));
        await page.page.clock.runFor(100);
        await calls(2, 2);
        await page.click('Command1');
        await page.click('Command2');
        await calls(3, 3);
    });
});

// Headless Chromium shows every page as visible, whatever is in front of it (another tab, a minimised
// window, CDP's Target.activateTarget), so a hidden tab's throttling is played here: the page reads as
// hidden, and its own timers fire only on the minute, as Chromium holds them after five minutes hidden.
// Timers of a worker stay on time, as in the browser.
const hiddenTab = () => {
    const setTimeoutOfPage = window.setTimeout;
    window.ostrevaneHidden = false;
    window.setTimeout = function (callback, delay, ...rest) {
        if (!window.ostrevaneHidden) {
            return setTimeoutOfPage(callback, delay, ...rest);
        }
        const now = performance.now();
        const due = Math.ceil((now + (delay || 0)) / 60000) * 60000;
        return setTimeoutOfPage(callback, due - now, ...rest);
    };
    Object.defineProperty(document, 'hidden', { get: () => window.ostrevaneHidden });
    Object.defineProperty(document, 'visibilityState', {
        get: () => (window.ostrevaneHidden ? 'hidden' : 'visible'),
    });
};

describe('a hidden page', () => {
    test('keeps the countdown and sounds the alarm within a second of its time', async () => {
        const page = await served({ before: (playwrightPage) => playwrightPage.addInitScript(hiddenTab) });
        const seconds = 6;
        await page.typeInto('m', '0');
        await page.typeInto('s', String(seconds));
        await page.page.keyboard.press('Tab');
        const started = await page.page.evaluate(() => {
            document.getElementById('Command1').click();
            window.ostrevaneHidden = true;
            document.dispatchEvent(new Event('visibilitychange'));
            return performance.now();
        });
        await page.page.waitForFunction(() => window.ostrevaneSpies.tones.length > 0, null, { timeout: 45000 });
        const [tone] = await page.tones();
        // The last second shows 0, and the alarm comes with the tick after it.
        const late = tone.at - started - (seconds + 1) * 1000;
        assert.ok(late > -100 && late < 1000, `the alarm came ${Math.round(late)} ms after its time`);
        assert.equal(await page.time(), '0 0 0');
        await page.waitForBox();
    });
});
