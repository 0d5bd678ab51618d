// Today's class in the page: 今日缺席, the names of a draw of several (抽签结果) and the groups (随机分组), each
// a dialog beside the window, driven as a person would.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { describe, test } from 'node:test';
import { Page, pageFolder, serve, browserForFile } from './support.mjs';

const NAMES = ['张三', '李四', '王五', '赵六', '钱七', '孙八', '周九', '吴十', '郑小明', '欧阳娜娜'];
const list = (names) => Buffer.from(names.join('\r\n') + '\r\n');

const shared = browserForFile();
const { cleanups } = shared;

async function served({ names = NAMES, before } = {}) {
    const folder = pageFolder({ 'student.txt': list(names) });
    const server = await serve(folder);
    const page = await Page.open(shared.browser, server.url, { clock: true, before });
    cleanups.push(() => page.close(), () => server.close(), () => fs.rmSync(folder, { recursive: true, force: true }));
    await page.page.setViewportSize({ width: 1280, height: 800 });
    return page.shown();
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

// A draw settles after two seconds of rolling.
async function drawSeveral(page, count) {
    await choose(page, '一次抽几人', count);
    await page.click('Command4');
    await page.page.clock.runFor(2100);
    await page.page.waitForSelector('#results[open]');
}

// A names dialog's cells as shown, each a list of its lines.
function cells(page, id) {
    return page.page.$$eval(`#${id} .grid > div`, (blocks) => blocks.map((block) =>
        [...block.children].map((line) => line.textContent)));
}

// Whether every line of the dialog's grid lies whole inside the grid, and the size the names are shown at.
function fit(page, id) {
    return page.page.$eval(`#${id} .grid`, (grid) => {
        const room = grid.getBoundingClientRect();
        const inside = [...grid.querySelectorAll('.grid > div > div')].every((line) => {
            const box = line.getBoundingClientRect();
            return box.width > 0 && box.left >= room.left - 0.5 && box.right <= room.right + 0.5
                && box.top >= room.top - 0.5 && box.bottom <= room.bottom + 0.5
                && line.scrollWidth <= Math.ceil(box.width) + 1;
        });
        return { inside, pixels: parseFloat(grid.style.fontSize) };
    });
}

async function groupChoice(page, by, value) {
    await page.page.check(`#groups input[type=radio]:near(:text-is("${by}"))`);
    await page.page.fill('#groups input[type=number]', String(value));
    await page.page.press('#groups input[type=number]', 'Enter');
}

const rows = [
    {
        name: '今日缺席: a pupil marked away by the keyboard is left out of a draw of the whole class in order',
        async run(page) {
            await choose(page, '今日缺席…');
            await page.page.waitForSelector('#away[open]');
            const labels = await page.page.$$eval('#awayNames label', (all) => all.map((label) => label.textContent));
            assert.deepEqual(labels, NAMES);
            const first = page.page.getByRole('checkbox', { name: '张三' });
            assert.equal(await first.evaluate((box) => box === document.activeElement), true);
            // Down to the third name, Space marks it; the note counts the marks at once.
            await page.page.keyboard.press('ArrowDown');
            await page.page.keyboard.press('ArrowDown');
            await page.page.keyboard.press('Space');
            assert.equal(await page.page.getByRole('checkbox', { name: '王五' }).isChecked(), true);
            assert.match(await page.page.textContent('#awayNote'), /缺席 1 人/);
            await page.page.click('#away button:text-is("关闭")');
            assert.equal(await page.page.locator('#away').count(), 0);

            await drawSeveral(page, '全班顺序');
            const drawn = (await cells(page, 'results')).map(([line]) => line);
            assert.deepEqual(drawn.map((line) => line.replace(/^\d+\. /, '')).sort(),
                NAMES.filter((name) => name !== '王五').sort());
            assert.deepEqual(drawn.map((line) => line.match(/^(\d+)\. /)[1]), ['1', '2', '3', '4', '5', '6', '7', '8', '9']);
            assert.equal(await page.page.textContent('#results .summary'), '全班顺序，共 9 人');
            assert.equal((await fit(page, 'results')).inside, true);
        },
    },
    {
        name: '随机分组: 组数 2 makes two groups of five, 每组人数 4 groups of 4, 3 and 3',
        async run(page) {
            await choose(page, '随机分组…');
            await page.page.waitForSelector('#groups[open]');
            await groupChoice(page, '组数', 2);
            assert.deepEqual((await cells(page, 'groups')).map((cell) => cell.length - 1), [5, 5]);
            await groupChoice(page, '每组人数', 4);
            const groups = await cells(page, 'groups');
            assert.deepEqual(groups.map((cell) => cell[0]), ['第1组', '第2组', '第3组']);
            assert.deepEqual(groups.map((cell) => cell.length - 1), [4, 3, 3]);
            assert.deepEqual(groups.flatMap((cell) => cell.slice(1)).sort(), [...NAMES].sort());
            assert.equal(await page.page.textContent('#groups .summary'), '10 人，分成 3 组');
            assert.equal(await page.page.getAttribute('#groups input[type=number]', 'aria-label'), '每组人数');
            // 重新分组 draws them again, still 4, 3 and 3.
            await page.page.click('#groups button:text-is("重新分组")');
            assert.deepEqual((await cells(page, 'groups')).map((cell) => cell.length - 1), [4, 3, 3]);
            assert.equal((await fit(page, 'groups')).inside, true);
        },
    },
    {
        name: '复制 puts the groups on the clipboard, a line for each group',
        async run(page) {
            await page.page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
            await choose(page, '随机分组…');
            await page.page.waitForSelector('#groups[open]');
            await page.page.click('#groups button:text-is("复制")');
            const shown = await cells(page, 'groups');
            const expected = shown.map(([heading, ...names]) => `${heading}：${names.join('、')}\n`).join('');
            await page.page.waitForFunction((text) => navigator.clipboard.readText().then((read) => read === text), expected);
            assert.equal(await page.page.textContent('#groups .status'), '');
        },
    },
    {
        name: '复制 refused by the browser is said in the dialog',
        before: (tab) => tab.addInitScript(() => {
            Clipboard.prototype.writeText = () => Promise.reject(new DOMException('refused', 'NotAllowedError'));
        }),
        async run(page) {
            await drawSeveral(page, '3 人');
            await page.page.click('#results button:text-is("复制")');
            await page.page.waitForFunction(() => document.querySelector('#results .status').textContent !== '');
            assert.match(await page.page.textContent('#results .status'), /没能复制/);
        },
    },
    {
        name: '抽签结果: the names fit the dialog, again after the page shrinks, and F11 fills the screen with them',
        names: Array.from({ length: 45 }, (_, i) => `学生${i + 1}号`),
        async run(page) {
            await drawSeveral(page, '全班顺序');
            assert.equal((await cells(page, 'results')).length, 45);
            const windowed = await fit(page, 'results');
            assert.equal(windowed.inside, true);
            await page.page.setViewportSize({ width: 700, height: 500 });
            await page.page.waitForFunction(
                (before) => parseFloat(document.querySelector('#results .grid').style.fontSize) < before, windowed.pixels);
            assert.equal((await fit(page, 'results')).inside, true);

            await page.page.setViewportSize({ width: 1280, height: 800 });
            await page.page.focus('#results button:text-is("关闭")');
            await page.page.keyboard.press('F11');
            await page.page.waitForFunction(() => Boolean(document.fullscreenElement?.closest('#results')));
            await page.page.waitForFunction(
                (before) => parseFloat(document.querySelector('#results .grid').style.fontSize) > before, windowed.pixels);
            assert.equal((await fit(page, 'results')).inside, true);
            // The window itself did not go full screen, and the page's F11 is not taken by it.
            assert.equal(await page.page.evaluate(() => document.getElementById('window').matches(':fullscreen')), false);
            await page.page.keyboard.press('F11');
            await page.page.waitForFunction(() => document.fullscreenElement === null);
        },
    },
];

describe("today's class", () => {
    for (const row of rows) {
        test(row.name, async () => {
            const page = await served({ names: row.names, before: row.before });
            await row.run(page);
            assert.deepEqual(page.errors.filter((error) => !/Failed to load/.test(error)), []);
        });
    }
});
