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
    // The mark must not stick to the heading, or the heading would be drawn as a name.
    ['GB18030 CSV with its mark', 'class.csv', Buffer.concat([Buffer.from([0x84, 0x31, 0x95, 0x33]),
        gbk('姓名\r\n王小明\r\n李华\r\n')]), ['李华', '王小明'].sort()],
    ['Excel 97-2003 workbook', 'class.xls', fixture('title_row.xlwt.xls'), CLASS_NAMES],
    ['workbook with a title row', 'class.xlsx', fixture('title_row.openpyxl.xlsx'), CLASS_NAMES],
    ['table saved from Excel as Unicode text', 'student.txt', fixture('excel_unicode.txt'), CLASS_NAMES],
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

describe('what a dropped list costs', () => {
    test('a huge file is refused by its size, read no further than past the cap, and let go', async () => {
        const server = await serve(folderWith({ 'student.txt': Buffer.from('Ann\r\nBob\r\n') }));
        cleanups.push(() => server.close());
        const page = await (await open(server.url, { clock: true, before: (tab) => tab.addInitScript(() => {
            window.bytesRead = [];
            const arrayBuffer = Blob.prototype.arrayBuffer;
            Blob.prototype.arrayBuffer = function () {
                window.bytesRead.push(this.size);
                return arrayBuffer.call(this);
            };
        }) })).shown();
        await page.dropLarge('big.txt', 20000000);
        const box = await page.waitForBox();
        assert.ok(box.text.includes('太大（20000000 字节）'), box.text);
        const read = await page.page.evaluate(() => window.bytesRead);
        assert.ok(read.length > 0 && Math.max(...read) <= 4 * 1024 * 1024 + 1, `read ${read}`);
        // Only the list in use is held, a few bytes, not the one refused.
        assert.ok(await page.page.evaluate(() => Module._ostrevane_list_bytes_held()) < 64);
        await page.pressBoxButton('确定');
        assert.deepEqual(await drawAll(page), ['Ann', 'Bob']);
    });

    test('of the lists read, only the one in use is held afterwards', async () => {
        const server = await serve(folderWith({ 'student.txt': Buffer.from('Ann\r\nBob\r\n') }));
        cleanups.push(() => server.close());
        const page = await (await open(server.url)).shown();
        assert.ok(await page.page.evaluate(() => Module._ostrevane_list_bytes_held()) < 64);
        await page.drop('other.txt', Buffer.from('Cy\r\n'.repeat(500)));
        await page.page.waitForFunction(() => document.getElementById('Label3').textContent.startsWith('已读入'));
        const held = await page.page.evaluate(() => Module._ostrevane_list_bytes_held());
        assert.ok(held >= 2000 && held < 2100, `held ${held}`);
    });

    test('班级 switches to another worksheet of the workbook in use', async () => {
        const server = await serve(folderWith({ 'student.xlsx': fixture('grade.openpyxl.xlsx') }));
        cleanups.push(() => server.close());
        const page = await (await open(server.url)).shown();
        const first = await drawAll(page);
        const window = await page.page.locator('#window').boundingBox();
        await page.page.mouse.click(window.x + 20, window.y + 150, { button: 'right' });
        await page.page.click('#windowMenu [aria-haspopup="menu"]:has-text("班级")');
        await page.page.click('#windowMenu button:visible:has(span:text-is("高一1班"))');
        await page.page.waitForFunction(() => document.getElementById('Label3').textContent.startsWith('已读入'));
        const second = await drawAll(page);
        assert.ok(second.includes('张三'), `${second}`);
        assert.notDeepEqual(second, first);
    });

    test('of a link and a file dropped together, the file is the list', async () => {
        const server = await serve(folderWith({ 'student.txt': Buffer.from('Ann\r\nBob\r\n') }));
        cleanups.push(() => server.close());
        const page = await (await open(server.url)).shown();
        const transfer = await page.page.evaluateHandle(() => {
            const dataTransfer = new DataTransfer();
            dataTransfer.items.add('https://example.org/list.txt', 'text/uri-list');
            dataTransfer.items.add(new File(['Cy\r\nDee\r\n'], 'class.txt'));
            return dataTransfer;
        });
        await page.page.dispatchEvent('#window', 'dragover', { dataTransfer: transfer });
        await page.page.dispatchEvent('#window', 'drop', { dataTransfer: transfer });
        await page.page.waitForFunction(() => document.getElementById('Label3').textContent.startsWith('已读入'));
        assert.deepEqual(await drawAll(page), ['Cy', 'Dee']);
    });

    test('a list dropped on the start box is taken, and the window opens', async () => {
        const page = await open(fileUrl(folderWith({})));
        await page.waitForBox();
        await page.drop('class.txt', Buffer.from('Ann\nBob\n'));
        await page.shown();
        assert.equal(await page.box(), null);
        assert.deepEqual(await drawAll(page), ['Ann', 'Bob']);
    });
});

describe('the remembered list', () => {
    test('is kept for each page address: another page on the server keeps its own list', async () => {
        const server = await serve(folderWith({ 'student.txt': Buffer.from('Ann\r\nBob\r\n') }));
        cleanups.push(() => server.close());
        const page = await (await open(server.folderUrl + 'one/ostrevane.html')).shown();
        await page.drop('other.txt', Buffer.from('Cy\r\nDee\r\n'));
        await page.page.waitForFunction(() => document.getElementById('Label3').textContent.startsWith('已读入'));
        await page.page.goto(server.folderUrl + 'two/ostrevane.html');
        await page.shown();
        assert.deepEqual(await drawAll(page), ['Ann', 'Bob']);
        await page.page.goto(server.folderUrl + 'one/ostrevane.html');
        await page.shown();
        assert.deepEqual(await drawAll(page), ['Cy', 'Dee']);
    });

    test('a list the browser has no room for is said once, and the older one forgotten', async () => {
        const page = await open(fileUrl(folderWith({})));
        await page.waitForBox();
        await page.chooseList('class.txt', Buffer.from('Ann\nBob\n'));
        await page.shown();
        await page.page.evaluate(() => {
            Storage.prototype.setItem = () => {
                throw new DOMException('full', 'QuotaExceededError');
            };
            window.notices = 0;
            new MutationObserver(() => ++window.notices).observe(document.getElementById('notice'),
                { childList: true, characterData: true, subtree: true });
        });
        for (const names of ['Cy\nDee\n', 'Eve\nFay\n']) {
            await page.drop('other.txt', Buffer.from(names));
            // The draws' memory has no room either: its own notice may take the prompt.
            await page.page.waitForFunction(() => /^已读入|无法保存/.test(document.getElementById('Label3').textContent));
            await page.page.clock.runFor(3100);
        }
        assert.ok(await page.page.isVisible('#notice'));
        assert.match(await page.text('notice'), /名单/);
        assert.equal(await page.page.evaluate(() => window.notices), 1);
        await page.page.reload();
        const box = await page.waitForBox();
        assert.ok(box.text.includes('student.txt'), box.text);
    });

    test('a damaged entry is ignored', async () => {
        const server = await serve(folderWith({ 'student.txt': Buffer.from('Ann\r\nBob\r\n') }));
        cleanups.push(() => server.close());
        for (const damaged of ['{"name":"x.txt","bytes":"%%%"}', '{"bytes":"QQ=="}', 'not JSON', '[1]']) {
            const page = await open(server.url, { clock: true, before: (tab) => tab.addInitScript((value) => {
                localStorage.setItem('ostrevane.classList:' + location.pathname, value);
            }, damaged) });
            await page.shown();
            assert.equal(await page.box(), null, damaged);
            assert.deepEqual(page.errors.filter((error) => !/student\.|Failed to load/.test(error)), [], damaged);
        }
    });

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
