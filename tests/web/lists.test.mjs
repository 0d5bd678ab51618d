// Class lists reach a page as bytes: beside it on a server, through the browser's file chooser, dropped
// on the window, or remembered by the browser from the last time.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { describe, test } from 'node:test';
import { TITLE, Page, fileUrl, fixture, gbk, pageFolder, serve, utf16le, browserForFile } from './support.mjs';

const shared = browserForFile();
const { cleanups } = shared;

function folderWith(files) {
    const folder = pageFolder(files);
    cleanups.push(() => fs.rmSync(folder, { recursive: true, force: true }));
    return folder;
}

async function open(url, options = { clock: true }) {
    const page = await Page.open(shared.browser, url, options);
    cleanups.push(() => page.close());
    return page;
}

// Every name the draw gives until it says all were drawn.
async function drawAll(page) {
    const names = [];
    for (;;) {
        await page.click('Command4');
        await page.page.clock.runFor(2100);
        const name = await page.text('Label2');
        if (name === '') {
            return names.sort();
        }
        names.push(name);
    }
}

const WORKBOOK_NAMES = ['Zoë Müller', '李华', '王小明'].sort();
const CLASS_NAMES = ['张三', '李四', '王小明', '欧阳娜娜', '赵敏'].sort();
const LISTS = [
    ['GBK text', 'class.txt', gbk('王小明\r\n李华\r\n'), ['李华', '王小明'].sort()],
    ['UTF-8 text', 'class.txt', Buffer.from('\ufeff王小明\n李华\nZoë Müller\n'), WORKBOOK_NAMES],
    ['UTF-16 text', 'class.txt', utf16le('王小明\r\n李华\r\n'), ['李华', '王小明'].sort()],
    ['workbook', 'class.xlsx', fixture('header_chinese.openpyxl.xlsx'), WORKBOOK_NAMES],
    ['Excel 97-2003 workbook', 'class.xls', fixture('title_row.xlwt.xls'), CLASS_NAMES],
    ['workbook with a title row', 'class.xlsx', fixture('title_row.openpyxl.xlsx'), CLASS_NAMES],
];

describe('a list that cannot be used at the start', () => {
    for (const [what, files, says] of [
        ['missing beside the page', {}, '找不到'],
        ['of 1002 lines', { 'student.txt': Buffer.from('x\r\n'.repeat(1002)) }, '1001'],
    ]) {
        test(`${what}: the box offers another list or the end`, async () => {
            const server = await serve(folderWith(files));
            cleanups.push(() => server.close());
            const page = await open(server.url, { clock: false });
            const box = await page.waitForBox();
            assert.equal(box.title, TITLE);
            assert.ok(box.text.includes(says), box.text);
            assert.ok(box.text.includes(server.folderUrl + 'student.txt'), box.text);
            assert.deepEqual(box.buttons, ['选择名单…', '退出']);
            assert.ok(!(await page.isShown()), 'the window waits for a list');
            assert.ok(page.errors.some((error) => error.includes(says)), 'said on the console too');
            await page.pressBoxButton('退出');
            await page.page.waitForSelector('#ended', { state: 'visible' });
            assert.match(await page.text('ended'), /退出/);
            assert.equal(await page.page.evaluate(() => document.getElementById('window').inert), true);
        });
    }

    test('from file:// the box opens, and Esc on it answers 退出', async () => {
        const page = await open(fileUrl(folderWith({})));
        const box = await page.waitForBox();
        assert.ok(box.text.includes('student.txt'));
        await page.page.keyboard.press('Escape');
        await page.page.waitForSelector('#ended', { state: 'visible' });
    });

    test('a chooser closed without a file ends the page', async () => {
        const page = await open(fileUrl(folderWith({})));
        await page.waitForBox();
        await page.page.evaluate(() => {
            // Headless Chromium shows no chooser: catch the input the page opens, and cancel it.
            const click = HTMLInputElement.prototype.click;
            HTMLInputElement.prototype.click = function () {
                window.chooser = this;
                return click.call(this);
            };
        });
        await page.page.click('dialog[open] button:text-is("选择名单…")');
        await page.page.waitForFunction(() => window.chooser);
        assert.equal(await page.page.evaluate(() => window.chooser.accept), '.txt,.csv,.xlsx,.xls,.ods');
        await page.page.evaluate(() => window.chooser.dispatchEvent(new Event('cancel')));
        await page.page.waitForSelector('#ended', { state: 'visible' });
    });
});

describe('choosing and dropping', () => {
    for (const [what, name, bytes, names] of LISTS) {
        test(`a ${what} chosen in the box becomes the list`, async () => {
            const page = await open(fileUrl(folderWith({})));
            await page.waitForBox();
            await page.chooseList(name, bytes);
            await page.shown();
            assert.deepEqual(await drawAll(page), names);
        });
    }

    for (const [what, name, bytes, names] of LISTS) {
        test(`a ${what} dropped on the window replaces the list`, async () => {
            const server = await serve(folderWith({ 'student.txt': Buffer.from('Ann\r\nBob\r\n') }));
            cleanups.push(() => server.close());
            const page = await (await open(server.url)).shown();
            await page.drop(name, bytes);
            await page.page.waitForFunction(() => document.getElementById('Label3').textContent.startsWith('已读入'));
            assert.equal(await page.text('Label3'), `已读入 ${names.length} 个名字`);
            assert.deepEqual(await drawAll(page), names);
        });
    }

    test('a bad list chosen opens the box again; a bad one dropped leaves the list in use', async () => {
        const page = await open(fileUrl(folderWith({})));
        await page.waitForBox();
        await page.chooseList('broken.xlsx', Buffer.from('not a workbook'));
        const again = await page.waitForBox();
        assert.ok(again.text.includes('broken.xlsx'), again.text);
        await page.chooseList('class.txt', Buffer.from('Ann\nBob\n'));
        await page.shown();
        await page.drop('broken.xlsx', Buffer.from('not a workbook'));
        const box = await page.waitForBox();
        assert.deepEqual(box.buttons, ['确定']);
        assert.ok(box.text.includes('拖到窗口上'), box.text);
        await page.pressBoxButton('确定');
        assert.deepEqual(await drawAll(page), ['Ann', 'Bob']);
    });
});

describe('the remembered list', () => {
    test('a chosen list opens the page after a reload, until another is dropped', async () => {
        const page = await open(fileUrl(folderWith({})));
        await page.waitForBox();
        await page.chooseList('class.txt', gbk('王小明\r\n李华\r\n'));
        await page.shown();
        await page.page.reload();
        await page.shown();
        assert.equal(await page.box(), null);
        assert.deepEqual(await drawAll(page), ['李华', '王小明'].sort());
        await page.drop('other.csv', Buffer.from('姓名\r\nAnn\r\nBob\r\n'));
        await page.page.waitForFunction(() => document.getElementById('Label3').textContent.startsWith('已读入'));
        await page.page.reload();
        await page.shown();
        assert.deepEqual(await drawAll(page), ['Ann', 'Bob']);
    });

    test('a list refused is not remembered', async () => {
        const page = await open(fileUrl(folderWith({})));
        await page.waitForBox();
        await page.chooseList('broken.xlsx', Buffer.from('not a workbook'));
        await page.waitForBox();
        await page.page.reload();
        const box = await page.waitForBox();
        assert.ok(box.text.includes('student.txt'), box.text);
    });
});
