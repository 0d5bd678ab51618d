// What the page remembers across visits: the draws, shown in the history dialog, and the fair toggle.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { describe, test } from 'node:test';
import { Page, pageFolder, serve, browserForFile } from './support.mjs';

const shared = browserForFile();
const { cleanups } = shared;

async function served() {
    const folder = pageFolder({ 'student.txt': Buffer.from('Ann\r\nBob\r\nCy\r\n') });
    const server = await serve(folder);
    const page = await Page.open(shared.browser, server.url, { clock: true });
    cleanups.push(() => page.close(), () => server.close(), () => fs.rmSync(folder, { recursive: true, force: true }));
    return page.shown();
}

async function draw(page) {
    await page.click('Command4');
    await page.page.clock.runFor(2100);
    return page.text('Label2');
}

async function menu(page, item) {
    const window = await page.page.locator('#window').boundingBox();
    await page.page.mouse.click(window.x + 20, window.y + 150, { button: 'right' });
    return page.page.locator(`role=${item}`);
}

describe('remembering', () => {
    test('draws and the fair toggle outlast a reload; the history dialog shows them', async () => {
        const page = await served();
        await (await menu(page, 'menuitemcheckbox[name="跨课不重复"]')).click();
        const first = await draw(page);
        const second = await draw(page);
        assert.notEqual(first, second);

        await page.page.reload();
        await page.shown();
        const fair = await menu(page, 'menuitemcheckbox[name="跨课不重复"]');
        assert.equal(await fair.getAttribute('aria-checked'), 'true');
        await page.page.keyboard.press('Escape');
        // Only the one name not drawn in the last visit is left.
        const third = await draw(page);
        assert.deepEqual([first, second, third].sort(), ['Ann', 'Bob', 'Cy']);

        await (await menu(page, 'menuitem[name="抽签记录…"]')).click();
        await page.page.waitForSelector('#history[open]');
        const draws = await page.page.$$eval('#historyDraws tr', (rows) => rows.map((row) => row.textContent));
        assert.equal(draws.length, 4);
        assert.ok(draws[1].endsWith(third), draws[1]);
        const names = await page.page.$$eval('#historyNames td:nth-child(2)', (cells) => cells.map((cell) => cell.textContent));
        assert.deepEqual(names, ['1', '1', '1']);
        assert.ok(await page.page.evaluate(() => Object.keys(localStorage).some((key) => key.startsWith('ostrevane:/'))));
    });
});
