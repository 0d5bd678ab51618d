// Pictures of the page for docs/: the window after a draw, and the same in full screen.
import fs from 'node:fs';
import path from 'node:path';
import { launch, pageFolder, Page, root, serve } from '../../tests/web/support.mjs';

const browser = await launch();
const folder = pageFolder({ 'student.txt': Buffer.from('王小明\r\n李华\r\n欧阳娜娜\r\n') });
const server = await serve(folder);
try {
    const page = await (await Page.open(browser, server.url, { clock: true })).shown();
    await page.page.clock.setFixedTime(new Date(2026, 11, 15, 9, 41, 7));
    await page.page.clock.runFor(1100);
    await page.click('Command4');
    await page.page.clock.runFor(2100);
    await page.page.locator('#frame').screenshot({ path: path.join(root, 'docs', 'page.png') });
    await page.page.keyboard.press('F11');
    await page.page.waitForFunction(() => document.getElementById('h').offsetWidth > 113);
    await page.page.screenshot({ path: path.join(root, 'docs', 'page-fullscreen.png') });
    await page.close();
} finally {
    await server.close();
    await browser.close();
    fs.rmSync(folder, { recursive: true, force: true });
}
