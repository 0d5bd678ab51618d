// The page does what the desktop window does, driven as a person would: through the browser's events,
// with the page's clock faked where time matters.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import { describe, test } from 'node:test';
import { CAPTION, TITLE, Page, fileUrl, pageFolder, pagePath, serve, browserForFile } from './support.mjs';

const NAMES = ['Ann', 'Bob', 'Cy'];
const list = (names) => Buffer.from(names.join('\r\n') + '\r\n');

const shared = browserForFile();
const { cleanups } = shared;

// The page served with a class list beside it, its window shown.
async function served({ names = NAMES, clock = true, files, ...options } = {}) {
    const folder = pageFolder(files || { 'student.txt': list(names) });
    const server = await serve(folder);
    const page = await Page.open(shared.browser, server.url, { clock, ...options });
    cleanups.push(() => page.close(), () => server.close(), () => fs.rmSync(folder, { recursive: true, force: true }));
    return page;
}

// The draw label once a draw has settled: the roll lasts two seconds.
async function draw(page) {
    await page.click('Command4');
    await page.page.clock.runFor(2100);
    return page.text('Label2');
}

describe('opening', () => {
    for (const via of ['http', 'file']) {
        test(`opens with 0 5 0 and its caption, from ${via}`, async () => {
            let page;
            if (via === 'http') {
                page = await (await served({ clock: false })).shown();
            } else {
                const folder = pageFolder();
                page = await Page.open(shared.browser, fileUrl(folder));
                cleanups.push(() => page.close(), () => fs.rmSync(folder, { recursive: true, force: true }));
                await page.waitForBox();
                await page.chooseList('class.txt', list(NAMES));
                await page.shown();
            }
            assert.equal(await page.time(), '0 5 0');
            assert.equal(await page.page.title(), CAPTION);
            assert.equal(await page.text('caption'), CAPTION);
            assert.equal(await page.text('Label3'), '看谁最幸运？');
            await page.page.waitForFunction(() => document.getElementById('Label4').textContent !== '');
            assert.match(await page.text('Label4'), /\d\d:\d\d:\d\d$/);
            assert.equal(await page.page.evaluate(() => document.activeElement.id), 'm');
            assert.deepEqual(page.errors.filter((error) => !/student\.|Failed to load/.test(error)), []);
        });
    }

    test('the window is drawn before the WebAssembly runs, and takes no input until then', async () => {
        const page = await served({ clock: false, before: (tab) => tab.addInitScript(() => {
            WebAssembly.instantiate = () => new Promise(() => {});
        }) });
        await page.page.waitForSelector('#frame', { state: 'visible' });
        assert.equal(await page.time(), '0 5 0');
        assert.equal(await page.text('Label3'), '看谁最幸运？');
        assert.deepEqual(await page.page.evaluate(() => {
            const h = document.getElementById('h');
            return [h.offsetLeft, h.offsetTop, h.offsetWidth, h.offsetHeight];
        }), [48, 76, 113, 105]);
        await page.click('Command1');
        await page.page.dblclick('#window', { position: { x: 5, y: 270 } });
        assert.deepEqual(page.errors.filter((error) => !/student\.|Failed to load/.test(error)), []);
        assert.ok(!(await page.isShown()));
    });

    test('from a slow server, the window is drawn before the runtime has arrived', async () => {
        const html = fs.readFileSync(pagePath, 'utf8');
        const held = html.indexOf('<template id="runtime">');
        assert.ok(held > 0);
        let release;
        const released = new Promise((resolve) => {
            release = resolve;
        });
        const server = http.createServer(async (request, response) => {
            if (!request.url.startsWith('/ostrevane.html')) {
                response.writeHead(request.url === '/student.txt' ? 200 : 404).end(list(NAMES));
                return;
            }
            response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
            response.write(html.slice(0, held));
            await released;
            response.end(html.slice(held));
        });
        await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
        const context = await shared.browser.newContext({ viewport: { width: 1280, height: 720 } });
        cleanups.push(() => context.close(), () => new Promise((resolve) => server.close(resolve)));
        const tab = await context.newPage();
        const opened = tab.goto(`http://127.0.0.1:${server.address().port}/ostrevane.html`, { waitUntil: 'commit' });
        await tab.waitForSelector('#frame', { state: 'visible' });
        assert.equal(await tab.evaluate(() => ['h', 'm', 's'].map((id) => document.getElementById(id).value).join(' ')), '0 5 0');
        assert.equal(await tab.evaluate(() => typeof _ostrevane_wake), 'undefined');
        release();
        await opened;
        await tab.waitForFunction(() => document.body.classList.contains('shown'));
    });

    test('every control is an element named as in the layout, placed in pixels of the twips', async () => {
        const page = await (await served({ clock: false })).shown();
        const controls = await page.page.evaluate(() => ['h', 'm', 's', 'Label1', 'Label2', 'Label3', 'Label4',
            'Command1', 'Command2', 'Command4'].map((id) => {
            const element = document.getElementById(id);
            return { id, tag: element.tagName, left: element.offsetLeft, top: element.offsetTop,
                width: element.offsetWidth, height: element.offsetHeight };
        }));
        const tags = Object.fromEntries(controls.map((control) => [control.id, control.tag]));
        assert.deepEqual(tags, { h: 'INPUT', m: 'INPUT', s: 'INPUT', Label1: 'DIV', Label2: 'DIV', Label3: 'DIV',
            Label4: 'DIV', Command1: 'BUTTON', Command2: 'BUTTON', Command4: 'BUTTON' });
        // The hours field at 720, 1140 twips, 1695 x 1575: 15 twips a pixel.
        assert.deepEqual(controls.find((control) => control.id === 'h'),
            { id: 'h', tag: 'INPUT', left: 48, top: 76, width: 113, height: 105 });
        const style = await page.page.evaluate(() => {
            const h = getComputedStyle(document.getElementById('h'));
            const draw = getComputedStyle(document.getElementById('Label2'));
            return { colour: h.color, background: h.backgroundColor, family: h.fontFamily, drawColour: draw.color };
        });
        assert.equal(style.colour, 'rgb(0, 255, 0)');
        assert.equal(style.background, 'rgb(0, 0, 0)');
        assert.match(style.family, /^黑体, SimHei/);
        assert.equal(style.drawColour, 'rgb(255, 0, 0)');
    });
});

// How far a control's pixels stand from its background, summed: more for bold text than for regular.
async function ink(page, id) {
    const picture = (await page.page.locator('#' + id).screenshot()).toString('base64');
    return page.page.evaluate((png) => new Promise((resolve) => {
        const image = new Image();
        image.onload = () => {
            const drawing = document.createElement('canvas').getContext('2d');
            drawing.canvas.width = image.width;
            drawing.canvas.height = image.height;
            drawing.drawImage(image, 0, 0);
            const pixels = drawing.getImageData(0, 0, image.width, image.height).data;
            const light = (i) => pixels[i] + pixels[i + 1] + pixels[i + 2];
            const counts = new Map();
            for (let i = 0; i < pixels.length; i += 4) {
                counts.set(light(i), (counts.get(light(i)) || 0) + 1);
            }
            const background = [...counts].sort((x, y) => y[1] - x[1])[0][0];
            let sum = 0;
            for (let i = 0; i < pixels.length; i += 4) {
                sum += Math.abs(light(i) - background);
            }
            resolve(sum);
        };
        image.src = 'data:image/png;base64,' + png;
    }), picture);
}

describe('bold text', () => {
    test('is bold from the first frame: nothing is emboldened after the window shows', async () => {
        const page = await (await served({ before: (tab) => tab.addInitScript(() => {
            const embolden = () => [...document.querySelectorAll('.embolden')].map((element) => element.id).sort();
            new MutationObserver(() => {
                if (document.body && document.body.classList.contains('shown') && !window.atShown) {
                    window.atShown = embolden();
                }
            }).observe(document, { attributes: true, subtree: true, attributeFilter: ['class'] });
            window.emboldened = embolden;
        }) })).shown();
        await page.page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 100))));
        assert.deepEqual(await page.page.evaluate(() => window.atShown), await page.page.evaluate(() => window.emboldened()));
    });

    test('opened again, it bolds from the first frame as it found before, and mends a finding no longer true', async () => {
        const emboldened = () => [...document.querySelectorAll('.embolden')].map((element) => element.id).sort();
        const first = await (await served()).shown();
        const found = await first.page.evaluate(() => JSON.parse(localStorage.getItem('ostrevane:facesWithoutBold')));
        assert.equal(Object.keys(found).length, 3, JSON.stringify(found));
        const right = await first.page.evaluate(emboldened);
        const bold = await first.page.evaluate(() => [...document.querySelectorAll('#window > *')]
            .filter((element) => Number(getComputedStyle(element).fontWeight) >= 600).map((element) => element.id).sort());
        // Kept from another browser, or before its fonts changed: every face the other way round.
        const wrong = Object.fromEntries(Object.entries(found).map(([font, missing]) => [font, !missing]));
        const page = await (await served({ before: (tab) => tab.addInitScript((kept) => {
            localStorage.setItem('ostrevane:facesWithoutBold', JSON.stringify(kept));
            new MutationObserver(() => {
                // The window's first frame: drawn from the layout, before the runtime runs.
                if (document.body && document.body.classList.contains('built') && !window.atBuilt) {
                    window.atBuilt = [...document.querySelectorAll('.embolden')].map((element) => element.id).sort();
                }
            }).observe(document, { attributes: true, subtree: true, attributeFilter: ['class'] });
        }, wrong) })).shown();
        assert.deepEqual(await page.page.evaluate(() => window.atBuilt), bold.filter((id) => !right.includes(id)));
        await page.page.waitForFunction((expected) => JSON.stringify([...document.querySelectorAll('.embolden')]
            .map((element) => element.id).sort()) === expected, JSON.stringify(right));
        assert.deepEqual(await page.page.evaluate(() => JSON.parse(localStorage.getItem('ostrevane:facesWithoutBold'))), found);
    });

    // The faces found here have no bold of their own; some the browser emboldens, some it leaves regular.
    for (const id of ['h', 'Label4', 'Command1']) {
        test(`${id} is drawn bold, whatever bold its face has`, async () => {
            const page = await (await served()).shown();
            // After the first frame, once the page has seen which faces it has.
            await page.page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 50))));
            await page.page.clock.pauseAt(Date.now() + 2000);
            await page.page.waitForFunction(() => document.getElementById('Label4').textContent !== '');
            const bold = await ink(page, id);
            await page.page.evaluate((name) => {
                const element = document.getElementById(name);
                element.style.fontWeight = 'normal';
                element.classList.remove('embolden');
            }, id);
            const regular = await ink(page, id);
            assert.ok(bold > 1.1 * regular, `bold ${bold}, regular ${regular}`);
        });
    }
});

describe('the countdown', () => {
    test('typed time is normalised when focus leaves', async () => {
        const page = await (await served()).shown();
        for (const [field, typed, shown] of [['m', 'abc', '0'], ['h', '99', '23'], ['s', '-7', '0'], ['m', '12.9', '12']]) {
            await page.typeInto(field, typed);
            assert.equal(await page.text(field), typed);
            await page.page.keyboard.press('Tab');
            assert.equal(await page.text(field), shown, `${field} after "${typed}"`);
        }
    });

    test('counts down to the alarm, which beeps and opens its box', async () => {
        const page = await (await served()).shown();
        await page.typeInto('m', '0');
        await page.typeInto('s', '3');
        await page.click('Command1');
        assert.ok(await page.locked('s'));
        const seen = [await page.text('s')];
        for (let step = 0; step < 8 && !(await page.box()); ++step) {
            await page.page.clock.runFor(500);
            const value = await page.text('s');
            if (seen.at(-1) !== value) {
                seen.push(value);
            }
        }
        assert.deepEqual(seen, ['3', '2', '1', '0']);
        const box = await page.waitForBox();
        assert.deepEqual(box, { title: TITLE, text: '时间到！', buttons: ['确定'], modal: true });
        assert.equal((await page.tones()).length, 1);
        assert.ok(await page.locked('h'), 'locked until the box is closed');
        await page.pressBoxButton('确定');
        assert.ok(!(await page.locked('h')) && !(await page.locked('m')) && !(await page.locked('s')));
        assert.equal(await page.time(), '0 0 0');
    });

    test('the time the machine sleeps counts, though the page\'s own clock stands meanwhile', async () => {
        const page = await (await served()).shown();
        await page.click('Command1');
        await page.page.clock.runFor(1000);
        assert.equal(await page.time(), '0 4 59');
        // Asleep for a minute: performance.now() stands, the wall clock moves on.
        const now = await page.page.evaluate(() => Date.now());
        await page.page.clock.setSystemTime(now + 60000);
        await page.page.clock.runFor(1000);
        assert.equal(await page.time(), '0 3 58');
        // A wall clock set back takes nothing away.
        await page.page.clock.setSystemTime((await page.page.evaluate(() => Date.now())) - 3600000);
        await page.page.clock.runFor(1000);
        assert.equal(await page.time(), '0 3 57');
    });

    test('the sound runs only while the alarm sounds', async () => {
        const page = await (await served({ clock: false, before: (tab) => tab.addInitScript(() => {
            window.contexts = [];
            const Original = window.AudioContext;
            window.AudioContext = class extends Original {
                constructor(...args) {
                    super(...args);
                    window.contexts.push(this);
                }
            };
        }) })).shown();
        await page.typeInto('m', '0');
        await page.typeInto('s', '1');
        // Clicks that start no countdown wake no audio.
        await page.click('Command4');
        assert.equal(await page.page.evaluate(() => window.contexts.length), 0, 'made before a countdown');
        await page.click('Command1');
        await page.page.waitForFunction(() => window.contexts.every((context) => context.state === 'suspended'));
        assert.equal(await page.page.evaluate(() => window.contexts.length), 1, 'made as the countdown starts');
        await page.waitForBox();
        assert.equal((await page.tones()).length, 1);
        await page.page.waitForFunction(() => window.contexts.length === 1 && window.contexts[0].state === 'suspended',
            null, { timeout: 10000 });
    });

    test('pauses and goes on', async () => {
        const page = await (await served()).shown();
        await page.click('Command1');
        await page.page.clock.runFor(1000);
        assert.equal(await page.time(), '0 4 59');
        await page.click('Command1');
        await page.page.clock.runFor(3000);
        assert.equal(await page.time(), '0 4 59');
        assert.ok(await page.locked('m'));
        await page.click('Command1');
        await page.page.clock.runFor(1000);
        assert.equal(await page.time(), '0 4 58');
    });

    test('a reset mid-run stops it at 0 5 0', async () => {
        const page = await (await served()).shown();
        await page.typeInto('h', '1');
        await page.typeInto('m', '0');
        await page.click('Command1');
        await page.page.clock.runFor(1000);
        assert.equal(await page.time(), '0 59 59');
        await page.click('Command2');
        assert.equal(await page.time(), '0 5 0');
        assert.ok(!(await page.locked('m')));
        await page.page.clock.runFor(1300);
        assert.equal(await page.time(), '0 5 0');
    });

    test('the wheel and the keys step a field, not a locked one', async () => {
        const page = await (await served()).shown();
        await page.page.hover('#m');
        await page.page.mouse.wheel(0, -100);
        await page.page.waitForFunction(() => document.getElementById('m').value === '6');
        await page.page.focus('#s');
        for (const [key, shown] of [['ArrowUp', '1'], ['PageUp', '11'], ['ArrowDown', '10'], ['PageDown', '0']]) {
            await page.page.keyboard.press(key);
            assert.equal(await page.text('s'), shown, `s after ${key}`);
        }
        await page.click('Command1');
        await page.page.focus('#m');
        await page.page.keyboard.press('ArrowUp');
        await page.page.mouse.wheel(0, -100);
        await page.page.clock.runFor(100);
        assert.equal(await page.text('m'), '6');
    });
});

describe('the draw', () => {
    test('never repeats a name until the reset', async () => {
        const page = await (await served()).shown();
        await page.click('Command4');
        await page.page.clock.runFor(500);
        assert.ok(NAMES.includes(await page.text('Label2')), 'names roll in the label');
        await page.page.clock.runFor(1600);
        const winners = [await page.text('Label2')];
        winners.push(await draw(page), await draw(page));
        assert.deepEqual([...winners].sort(), NAMES);
        assert.equal(await draw(page), '');
        assert.equal(await page.text('Label3'), '都抽过了，按复位');
        await page.click('Command2');
        assert.equal(await page.text('Label2'), '');
        assert.ok(NAMES.includes(await draw(page)));
    });

    test('a name too long for the label is shown cut, and read out whole', async () => {
        const long = '欧阳'.repeat(30);
        const page = await (await served({ names: [long] })).shown();
        const shown = await draw(page);
        assert.notEqual(shown, long);
        assert.ok(shown.includes('…'));
        assert.equal(await page.page.getAttribute('#Label2', 'aria-label'), long);
        const fits = await page.page.evaluate(() => {
            const label = document.getElementById('Label2');
            return label.scrollWidth <= label.clientWidth;
        });
        assert.ok(fits, 'the shown text fits the label');
    });
});

describe('the credits', () => {
    test('open on a double click on the background only', async () => {
        const page = await (await served({ clock: false })).shown();
        await page.page.dblclick('#Label3');
        await page.page.dblclick('#Label2');
        assert.equal(await page.box(), null);
        const window = await page.page.locator('#window').boundingBox();
        await page.page.mouse.dblclick(window.x + 20, window.y + 150);
        const box = await page.waitForBox();
        assert.equal(box.title, TITLE);
        assert.match(box.text, /^程序设计 .+ \d{4}\.\d{2}\.\d{2}$/);
        assert.deepEqual(box.buttons, ['确定']);
        await page.pressBoxButton('确定');
        assert.equal(await page.time(), '0 5 0');
    });
});

describe('the lesson timer', () => {
    // Opens the background's menu, then each submenu on the way, and chooses the last item.
    async function choose(page, ...path) {
        const window = await page.page.locator('#window').boundingBox();
        await page.page.mouse.click(window.x + 20, window.y + 150, { button: 'right' });
        for (const name of path.slice(0, -1)) {
            await page.page.click(`#windowMenu [aria-haspopup="menu"]:has-text("${name}")`);
        }
        await page.page.click(`#windowMenu button:visible:has(span:text-is("${path.at(-1)}"))`);
    }

    test('a preset from the menu, the warning in amber with words, and + for a minute more', async () => {
        const page = await (await served()).shown();
        await choose(page, '预设时间', '3 分钟');
        assert.equal(await page.time(), '0 3 0');
        await choose(page, '结束前提醒', '30 秒');
        await page.typeInto('m', '0');
        await page.typeInto('s', '31');
        await page.click('Command1');
        const look = () => page.page.evaluate(() => {
            const field = document.getElementById('s');
            return [getComputedStyle(field).color, field.getAttribute('aria-description')];
        });
        assert.deepEqual(await look(), ['rgb(0, 255, 0)', null]);
        await page.page.clock.runFor(1000);
        assert.equal(await page.time(), '0 0 30');
        assert.deepEqual(await look(), ['rgb(255, 176, 0)', '快到时间了']);
        await page.page.keyboard.press('+');
        assert.equal(await page.time(), '0 1 30');
        assert.deepEqual(await look(), ['rgb(0, 255, 0)', null]);
        await page.click('Command2');
        assert.equal(await page.time(), '0 5 0');
    });
});

describe('boxes, the menu and the buttons', () => {
    // The credits' box, opened from the background while a countdown runs.
    async function withBox() {
        const page = await (await served()).shown();
        await page.page.evaluate(() => {
            window.fullScreenAsked = 0;
            Element.prototype.requestFullscreen = function () {
                ++window.fullScreenAsked;
                return Promise.resolve();
            };
        });
        await page.click('Command1');
        const window = await page.page.locator('#window').boundingBox();
        await page.page.mouse.dblclick(window.x + 20, window.y + 150);
        await page.waitForBox();
        return page;
    }

    // What each key would change, read before and after it: F11 asks for full screen, + adds a minute. A busy
    // machine may let a second pass meanwhile, so the minutes may fall, never rise.
    const keys = [
        { key: 'F11', look: (page) => page.page.evaluate(() => window.fullScreenAsked) },
        { key: '+', look: (page) => page.text('m').then(Number) },
    ];
    for (const { key, look } of keys) {
        test(`${key} waits while a box is open`, async () => {
            const page = await withBox();
            const before = await look(page);
            await page.page.keyboard.press(key);
            const after = await look(page);
            assert.ok(after <= before, `${before} before, ${after} after`);
            assert.notEqual(await page.box(), null);
        });
    }

    test('Esc closes the menu, wherever the focus has gone in it', async () => {
        const page = await (await served()).shown();
        const window = await page.page.locator('#window').boundingBox();
        await page.page.mouse.click(window.x + 20, window.y + 150, { button: 'right' });
        await page.page.click('#windowMenu hr');
        await page.page.keyboard.press('Escape');
        assert.equal(await page.page.locator('#windowMenu').count(), 0);
    });
});
