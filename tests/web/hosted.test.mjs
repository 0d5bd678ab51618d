// Served by a web server, the page can be installed, and it opens and draws with the server gone.
import assert from 'node:assert/strict';
import fs from 'node:fs';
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
