// Full screen, the wake lock, and the alarm of a page the teacher has hidden behind another tab.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { describe, test } from 'node:test';
import { Page, pageFolder, serve, browserForFile } from './support.mjs';

const shared = browserForFile();
// A laptop and a projector to its right, as headless Chromium fakes them; the laptop's size is the page's
// viewport, which the browser reports as its screen's.
const twoScreens = browserForFile(["--screen-info={0,0 1280x720 label='Built-in'}{1280,0 1024x768 label='Projector'}"]);
const { cleanups } = shared;

async function served(options = {}, browser = shared.browser) {
    const folder = pageFolder({ 'student.txt': Buffer.from('Ann\r\nBob\r\n') });
    const server = await serve(folder);
    const page = await Page.open(browser, server.url, options);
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

// Full screen as the browser has it and as the window has taken it: the browser sets the element before it
// tells the page, and a key pressed in between finds the window still in its frame. Every screen here is
// larger than the window, so the hours field grows in full screen.
const fullScreen = (page, on) => page.page.waitForFunction(
    (wanted) => (document.fullscreenElement !== null) === wanted
        && (document.getElementById('h').offsetWidth > 113) === wanted, on);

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
        const menuItem = 'role=menuitemcheckbox[name=/全屏显示/]';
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

// What the page asks of the browser's screens: each call for them, and the screen each full screen was
// asked on (null: the browser's own). Headless Chromium enters full screen without moving its window, so
// the screen asked for is what can be seen of it.
const screenSpies = () => {
    window.ostrevaneScreens = { asked: 0, fullScreens: [] };
    const getScreenDetails = window.getScreenDetails;
    if (getScreenDetails) {
        window.getScreenDetails = function () {
            ++window.ostrevaneScreens.asked;
            return getScreenDetails.call(window);
        };
    }
    const requestFullscreen = Element.prototype.requestFullscreen;
    Element.prototype.requestFullscreen = function (options) {
        window.ostrevaneScreens.fullScreens.push(options && options.screen ? options.screen.label : null);
        return requestFullscreen.call(this, options);
    };
};
const withoutScreensApi = () => {
    delete window.getScreenDetails;
    delete Window.prototype.getScreenDetails;
};

// The page opened with the browser's answer to whether it may see the screens set beforehand, as the
// teacher would have given it on an earlier visit: 'granted', 'denied', or none ('prompt').
async function onScreens(browser, { leave, before } = {}) {
    return served({
        before: async (playwrightPage) => {
            if (before) {
                await playwrightPage.addInitScript(before);
            }
            await playwrightPage.addInitScript(screenSpies);
            if (leave) {
                const { targetInfo } = await (await playwrightPage.context().newCDPSession(playwrightPage))
                    .send('Target.getTargetInfo');
                // Held while the page is open: the browser forgets what a session set once it detaches.
                const session = await browser.newBrowserCDPSession();
                await session.send('Browser.setPermission', { permission: { name: 'window-management' },
                    setting: leave, browserContextId: targetInfo.browserContextId });
                cleanups.push(() => session.detach());
            }
        },
    }, browser);
}

// The menu's first entry: 全屏显示 itself, or its submenu with the screens (text, checked) after it.
async function openMenu(page) {
    const window = await page.page.locator('#window').boundingBox();
    await page.page.mouse.click(window.x + 20, window.y + 150, { button: 'right' });
    await page.page.waitForSelector('#windowMenu');
}

async function fullScreenEntry(page) {
    await openMenu(page);
    const entry = await page.page.evaluate(() => {
        const first = document.querySelector('#windowMenu > button');
        const group = first.nextElementSibling;
        const items = group && group.classList.contains('submenu')
            ? [...group.querySelectorAll('button')].map((item) => [item.textContent, item.getAttribute('aria-checked')])
            : null;
        return { role: first.getAttribute('role'), text: first.textContent, items };
    });
    await page.page.keyboard.press('Escape');
    await page.page.waitForSelector('#windowMenu', { state: 'detached' });
    return entry;
}

const asToday = { role: 'menuitemcheckbox', text: '全屏显示F11', items: null };
const bothScreens = (checked, full = false) => ({
    role: 'menuitem', text: '全屏显示', items: [['全屏显示F11', String(full)], ['Built-in（1280×720）', String(checked === 0)],
        ['Projector（1024×768）', String(checked === 1)]],
});

describe('the screens', () => {
    const rows = [
        { name: 'two screens, the page let see them: each by its name and size', browser: () => twoScreens.browser,
            leave: 'granted', entry: bothScreens(0) },
        { name: 'one screen', browser: () => shared.browser, leave: 'granted', entry: asToday },
        { name: 'no Window Management API', browser: () => twoScreens.browser, leave: 'granted',
            before: withoutScreensApi, entry: asToday },
        { name: 'the page refused them before', browser: () => twoScreens.browser, leave: 'denied', entry: asToday },
    ];
    for (const row of rows) {
        test(`全屏显示 with ${row.name}`, async () => {
            const page = await onScreens(row.browser(), row);
            if (row.entry.items) {
                await page.page.waitForFunction(() => window.ostrevaneScreens.asked > 0);
            }
            // Long enough for screens the browser would wrongly hand over.
            await page.page.waitForTimeout(200);
            assert.deepEqual(await fullScreenEntry(page), row.entry);
            assert.deepEqual(await page.page.evaluate(() => window.ostrevaneScreens.fullScreens), []);
        });
    }

    test('the browser is asked for them only when the menu opens, and once a visit', async () => {
        const page = await onScreens(twoScreens.browser);
        await page.page.waitForTimeout(300);
        assert.equal(await page.page.evaluate(() => window.ostrevaneScreens.asked), 0);
        // Headless Chromium lets no one answer its question: the menu stays as it was.
        assert.deepEqual(await fullScreenEntry(page), asToday);
        await page.page.waitForFunction(() => window.ostrevaneScreens.asked === 1);
        await fullScreenEntry(page);
        await page.page.waitForTimeout(200);
        assert.equal(await page.page.evaluate(() => window.ostrevaneScreens.asked), 1);
    });

    test('a screen plugged in joins the menu, numbered where it has no name, and goes when unplugged', async () => {
        const page = await onScreens(twoScreens.browser, { leave: 'granted' });
        await page.page.waitForFunction(() => window.ostrevaneScreens.asked > 0);
        await page.page.waitForTimeout(200);
        const session = await page.page.context().newCDPSession(page.page);
        const { screenInfo } = await session.send('Emulation.addScreen',
            { left: 0, top: 720, width: 800, height: 600 });
        try {
            await page.page.waitForFunction(() => ostrevanePage.screens().split('\n').length === 3);
            const { items } = await fullScreenEntry(page);
            const names = items.slice(1).map(([text]) => text).sort();
            assert.deepEqual(names, ['Built-in（1280×720）', 'Projector（1024×768）',
                `屏幕 ${items.findIndex(([text]) => text.startsWith('屏幕'))}（800×600）`].sort());
        } finally {
            await session.send('Emulation.removeScreen', { screenId: screenInfo.id });
        }
        await page.page.waitForFunction(() => ostrevanePage.screens().split('\n').length === 2);
        assert.deepEqual(await fullScreenEntry(page), bothScreens(0));
    });

    test('choosing the projector fills it, and F11 fills it again until the laptop is chosen', async () => {
        const page = await onScreens(twoScreens.browser, { leave: 'granted' });
        await page.page.waitForFunction(() => window.ostrevaneScreens.asked > 0);
        await page.page.waitForTimeout(200);
        await openMenu(page);
        await page.page.click('#windowMenu > button');
        await page.page.click('role=menuitemradio[name=/Projector/]');
        await fullScreen(page, true);
        assert.equal(await page.page.evaluate(() => document.fullscreenElement.id), 'window');
        assert.deepEqual(await fullScreenEntry(page), bothScreens(1, true));
        await page.page.keyboard.press('Escape');
        await fullScreen(page, false);
        await page.page.keyboard.press('F11');
        await fullScreen(page, true);
        await page.page.keyboard.press('F11');
        await fullScreen(page, false);
        await openMenu(page);
        await page.page.click('#windowMenu > button');
        await page.page.click('role=menuitemradio[name=/Built-in/]');
        await fullScreen(page, true);
        assert.deepEqual(await page.page.evaluate(() => window.ostrevaneScreens.fullScreens),
            ['Projector', 'Projector', 'Built-in']);

        // The next lesson, with the same screens: F11 fills the screen chosen last.
        const next = new Page(await page.page.context().newPage(), []);
        await next.page.addInitScript(screenSpies);
        await next.page.goto(page.page.url());
        await next.shown();
        await next.page.waitForFunction(() => window.ostrevaneScreens.asked > 0);
        assert.deepEqual(await fullScreenEntry(next), bothScreens(0));
        await next.page.keyboard.press('F11');
        await fullScreen(next, true);
        assert.deepEqual(await next.page.evaluate(() => window.ostrevaneScreens.fullScreens), ['Built-in']);
    });

    test('screens coming and going just after a click leave the window as it is', async () => {
        const page = await onScreens(twoScreens.browser, { leave: 'granted' });
        await page.page.waitForFunction(() => window.ostrevaneScreens.asked > 0);
        await openMenu(page);
        await page.page.click('#windowMenu > button');
        await page.page.click('role=menuitemradio[name=/Projector/]');
        await fullScreen(page, true);
        await page.page.keyboard.press('Escape');
        await fullScreen(page, false);
        // A click on the background: for a few seconds after it the browser lets the page fill a screen.
        const window = await page.page.locator('#window').boundingBox();
        await page.page.mouse.click(window.x + 20, window.y + 150);
        const session = await page.page.context().newCDPSession(page.page);
        const { screenInfo } = await session.send('Emulation.addScreen',
            { left: 0, top: 720, width: 800, height: 600 });
        await page.page.waitForFunction(() => ostrevanePage.screens().split('\n').length === 3);
        await session.send('Emulation.removeScreen', { screenId: screenInfo.id });
        await page.page.waitForFunction(() => ostrevanePage.screens().split('\n').length === 2);
        await page.page.waitForTimeout(500);
        assert.equal(await page.page.evaluate(() => document.fullscreenElement), null);
        assert.deepEqual(await page.page.evaluate(() => window.ostrevaneScreens.fullScreens), ['Projector']);
        assert.deepEqual(await fullScreenEntry(page), bothScreens(1));
    });
});
