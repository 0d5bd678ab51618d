// Served by a web server, the page can be installed, and it opens and draws with the server gone.
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { chromium } from 'playwright-core';
import { Page, chromiumArgs, pageFolder, serve, temporaryFolder } from './support.mjs';

// A profile of its own on disk: the browser offers no installing in a profile that keeps nothing.
async function persistentPage(url, before) {
    const profile = temporaryFolder();
    const context = await chromium.launchPersistentContext(profile, {
        executablePath: '/usr/bin/chromium', headless: true, args: chromiumArgs, locale: 'zh-CN',
        viewport: { width: 1280, height: 720 },
    });
    const tab = context.pages()[0] || await context.newPage();
    const errors = [];
    tab.on('pageerror', (error) => errors.push('page error: ' + error.message));
    if (before) {
        await tab.addInitScript(before);
    }
    await tab.goto(url);
    return {
        page: new Page(tab, errors),
        close: async () => {
            await context.close();
            fs.rmSync(profile, { recursive: true, force: true });
        },
    };
}

async function drawAll(page) {
    const names = [];
    for (;;) {
        await page.click('Command4');
        await page.page.waitForTimeout(2200);
        const name = await page.text('Label2');
        if (name === '') {
            return names.sort();
        }
        names.push(name);
    }
}

test('installable over http, and offline it opens with the remembered list', async (t) => {
    const folder = pageFolder({ 'student.txt': Buffer.from('Ann\r\nBob\r\n') });
    const server = await serve(folder);
    const { page, close } = await persistentPage(server.url);
    t.after(async () => {
        await close();
        await server.close();
        fs.rmSync(folder, { recursive: true, force: true });
    });
    await page.shown();
    await page.page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 20000 });
    const session = await page.page.context().newCDPSession(page.page);
    const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    const { url, errors } = await session.send('Page.getAppManifest');
    assert.ok(url.endsWith('/manifest.webmanifest'), url);
    assert.deepEqual(errors, []);

    await page.drop('class.txt', Buffer.from('Cy\nDee\n'));
    await page.page.waitForFunction(() => document.getElementById('Label3').textContent.startsWith('已读入'));
    await server.close();
    await page.page.reload();
    await page.shown();
    assert.deepEqual(await drawAll(page), ['Cy', 'Dee']);
    assert.deepEqual(page.errors, []);
});

test('from a disk the page registers no worker and links no manifest', async (t) => {
    const folder = pageFolder({ 'student.txt': Buffer.from('Ann\r\nBob\r\n') });
    const { page, close } = await persistentPage('file://' + folder + '/ostrevane.html', () => {
        window.registered = [];
        if (window.ServiceWorkerContainer) {
            ServiceWorkerContainer.prototype.register = function (script) {
                window.registered.push(script);
                return Promise.reject(new Error('not here'));
            };
        }
    });
    t.after(async () => {
        await close();
        fs.rmSync(folder, { recursive: true, force: true });
    });
    await page.waitForBox();
    await page.chooseList('class.txt', Buffer.from('Ann\nBob\n'));
    await page.shown();
    await page.page.waitForTimeout(500);
    assert.equal(await page.page.evaluate(() => document.querySelector('link[rel="manifest"]')), null);
    assert.deepEqual(await page.page.evaluate(() => window.registered), []);
});

// Which worker controlled the page as it opened: an update is in once another one controls it.
const controllerAtStart = () => {
    window.controllerAtStart = navigator.serviceWorker ? navigator.serviceWorker.controller : null;
};

function controlled(page) {
    return page.page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 20000 });
}

function updated(page) {
    return page.page.waitForFunction(() => navigator.serviceWorker.controller !== null
        && navigator.serviceWorker.controller !== window.controllerAtStart, null, { timeout: 20000 });
}

// Makes the page in a folder another release, as the build would: a version of its own in the pages and
// the worker, and a mark to tell the pages apart. An old one is dated a year back, as a copied file may be.
function release(folder, pages, mark, { old = false } = {}) {
    const worker = path.join(folder, 'sw.js');
    const before = fs.readFileSync(worker, 'utf8').match(/[0-9a-f]{16}/)[0];
    const after = crypto.createHash('sha256').update(mark).digest('hex').slice(0, 16);
    for (const name of ['sw.js', ...pages]) {
        const file = path.join(folder, name);
        let text = fs.readFileSync(file, 'utf8').replaceAll(before, after);
        if (name !== 'sw.js') {
            text = text.replace(/<meta name="release" content="[^"]*">/, '')
                .replace('<head>', `<head><meta name="release" content="${mark}">`);
        }
        fs.writeFileSync(file, text);
    }
    if (old) {
        const yearAgo = new Date(Date.now() - 365 * 24 * 3600 * 1000);
        for (const name of fs.readdirSync(folder)) {
            fs.utimesSync(path.join(folder, name), yearAgo, yearAgo);
        }
    }
}

const releaseOf = (page) => page.page.evaluate(() => document.querySelector('meta[name="release"]').content);
const noticeOf = (page) => page.page.evaluate(() => {
    const line = document.getElementById('notice');
    return line.hidden ? '' : line.textContent;
});

test('offline, a reload draws from the list that was beside the page, and says it is the kept one', async (t) => {
    const folder = pageFolder({ 'student.txt': Buffer.from('Ann\r\nBob\r\n') });
    const server = await serve(folder);
    const { page, close } = await persistentPage(server.url);
    t.after(async () => {
        await close();
        await server.close();
        fs.rmSync(folder, { recursive: true, force: true });
    });
    await page.shown();
    await controlled(page);
    assert.equal(await noticeOf(page), '');
    await server.close();
    await page.page.reload();
    await page.shown();
    await page.click('Command4');
    await page.page.waitForFunction(() => document.getElementById('Command4').disabled === false
        && document.getElementById('Label2').textContent !== '', null, { timeout: 10000 });
    assert.ok(['Ann', 'Bob'].includes(await page.text('Label2')));
    assert.match(await noticeOf(page), /连不上服务器/);
    assert.equal(await page.box(), null);
});

test('an update past a server\'s Last-Modified shows on the second load, and says so once', async (t) => {
    const folder = pageFolder({ 'student.txt': Buffer.from('Ann\r\nBob\r\n') });
    release(folder, ['ostrevane.html'], 'v1', { old: true });
    const server = await serve(folder, { lastModified: true });
    const { page, close } = await persistentPage(server.url, controllerAtStart);
    t.after(async () => {
        await close();
        await server.close();
        fs.rmSync(folder, { recursive: true, force: true });
    });
    await page.shown();
    await controlled(page);
    release(folder, ['ostrevane.html'], 'v2');
    await page.page.reload();
    await page.shown();
    await updated(page);
    await page.page.reload();
    await page.shown();
    assert.equal(await releaseOf(page), 'v2');
    assert.match(await noticeOf(page), /已经更新/);
    await page.page.reload();
    await page.shown();
    assert.equal(await noticeOf(page), '');
    assert.deepEqual(page.errors, []);
});

// Two pages of one site, each installed: one updated, then the server gone, both still open.
const neighbours = [
    {
        name: 'two pages in one folder',
        make: () => {
            const root = pageFolder({ 'student.txt': Buffer.from('Ann\r\nBob\r\n') });
            fs.copyFileSync(path.join(root, 'ostrevane.html'), path.join(root, 'second.html'));
            return { root, first: 'ostrevane.html', second: 'second.html', update: () => release(root, ['second.html'], 'v2') };
        },
    },
    {
        name: 'copies in two folders',
        make: () => {
            const root = temporaryFolder();
            for (const copy of ['one', 'two']) {
                fs.renameSync(pageFolder({ 'student.txt': Buffer.from('Ann\r\nBob\r\n') }), path.join(root, copy));
            }
            return { root, first: 'one/ostrevane.html', second: 'two/ostrevane.html',
                update: () => release(path.join(root, 'two'), ['ostrevane.html'], 'v2') };
        },
    },
];
for (const { name, make } of neighbours) {
    test(`${name}: each opens offline after the other's update`, async (t) => {
        const { root, first, second, update } = make();
        const server = await serve(root, { tree: true });
        const { page, close } = await persistentPage(server.folderUrl + first, controllerAtStart);
        t.after(async () => {
            await close();
            await server.close();
            fs.rmSync(root, { recursive: true, force: true });
        });
        await page.shown();
        await controlled(page);
        const other = new Page(await page.page.context().newPage(), []);
        await other.page.addInitScript(controllerAtStart);
        await other.page.goto(server.folderUrl + second);
        await other.shown();
        await controlled(other);
        update();
        await other.page.reload();
        await other.shown();
        await updated(other);
        await other.page.reload();
        await other.shown();
        await server.close();
        for (const each of [page, other]) {
            await each.page.reload();
            await each.shown();
            assert.equal(await each.box(), null);
        }
    });
}
