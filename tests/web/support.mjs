// What every page test needs: Debian's Chromium driven by playwright-core, the page served from a folder
// of its own on 127.0.0.1 or opened from file://, and a person's view of the window and its boxes.
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '..', '..');
export const fixtures = path.join(root, 'tests', 'fixtures', 'classlists');
export const pagePath = process.env.OSTREVANE_PAGE || path.join(root, 'dist', 'ostrevane.html');
export const CAPTION = 'Ostrevane课堂教学工具——抽签&倒计时程序';
export const TITLE = 'Ostrevane';

export const chromiumArgs = ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];

// One browser for a test file; each test gets a context of its own, so nothing is remembered between them.
// More switches where a test needs them (the screens the headless browser fakes).
export async function launch(more = []) {
    return chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: [...chromiumArgs, ...more] });
}

// The browser of a test file, launched before its tests and closed after them, with what they leave to
// clean up (pages, servers, folders), undone last first.
export function browserForFile(more = []) {
    const shared = { browser: null, cleanups: [] };
    before(async () => {
        shared.browser = await launch(more);
    });
    after(async () => {
        for (const cleanup of shared.cleanups.reverse()) {
            await cleanup();
        }
        await shared.browser.close();
    });
    return shared;
}

export function temporaryFolder() {
    return fs.mkdtempSync(path.join(os.tmpdir(), 'ostrevane-page-'));
}

// What scripts/web writes beside the page, for a web server.
export const besidePage = ['manifest.webmanifest', 'sw.js', 'icon-192.png', 'icon-512.png'];

// The page in a folder with these files beside it (name -> bytes), as it is hosted: with what the build
// writes beside it.
export function pageFolder(files = {}) {
    const folder = temporaryFolder();
    fs.copyFileSync(pagePath, path.join(folder, 'ostrevane.html'));
    for (const name of besidePage) {
        fs.copyFileSync(path.join(path.dirname(pagePath), name), path.join(folder, name));
    }
    for (const [name, bytes] of Object.entries(files)) {
        fs.writeFileSync(path.join(folder, name), bytes);
    }
    return folder;
}

// A static server of one folder, as any web server would serve the page. With tree, its subfolders too; with
// lastModified, each file's time as Last-Modified and no Cache-Control, as many servers send them.
export async function serve(folder, { tree = false, lastModified = false } = {}) {
    const types = { '.html': 'text/html; charset=utf-8', '.txt': 'text/plain', '.csv': 'text/csv',
        '.js': 'text/javascript', '.webmanifest': 'application/manifest+json', '.png': 'image/png' };
    const server = http.createServer((request, response) => {
        const name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname).slice(1);
        const file = tree ? path.join(folder, path.normalize('/' + name)) : path.join(folder, path.basename(name));
        if (!name || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
            response.writeHead(404).end();
            return;
        }
        const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' };
        if (lastModified) {
            headers['Last-Modified'] = fs.statSync(file).mtime.toUTCString();
        }
        response.writeHead(200, headers);
        response.end(fs.readFileSync(file));
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    return {
        url: `http://127.0.0.1:${server.address().port}/ostrevane.html`,
        folderUrl: `http://127.0.0.1:${server.address().port}/`,
        close: () => new Promise((resolve) => {
            server.close(resolve);
            server.closeAllConnections();
        }),
    };
}

// Records what the page asks of the Web APIs a headless browser cannot show: every tone started, and the
// wake lock's requests and releases (with a stand-in where the browser has no wake lock).
export const spies = () => {
    window.ostrevaneSpies = { tones: [], wakeLock: [] };
    const start = OscillatorNode.prototype.start;
    OscillatorNode.prototype.start = function (...args) {
        window.ostrevaneSpies.tones.push({ at: performance.now(), frequency: this.frequency.value });
        return start.apply(this, args);
    };
    const lock = {
        request: async (type) => {
            window.ostrevaneSpies.wakeLock.push('request ' + type);
            const sentinel = new EventTarget();
            sentinel.released = false;
            sentinel.type = type;
            sentinel.release = async () => {
                sentinel.released = true;
                window.ostrevaneSpies.wakeLock.push('release');
            };
            return sentinel;
        },
    };
    Object.defineProperty(Navigator.prototype, 'wakeLock', { get: () => lock, configurable: true });
};

export class Page {
    constructor(page, errors) {
        this.page = page;
        this.errors = errors;
    }

    static async open(browser, url, { clock = false, locale = 'zh-CN', before } = {}) {
        const context = await browser.newContext({ locale, viewport: { width: 1280, height: 720 }, acceptDownloads: false });
        const page = await context.newPage();
        const errors = [];
        page.on('console', (message) => {
            if (message.type() === 'error') {
                errors.push(message.text());
            }
        });
        page.on('pageerror', (error) => errors.push('page error: ' + error.message));
        await page.addInitScript(spies);
        if (clock) {
            await page.clock.install();
        }
        if (before) {
            await before(page);
        }
        await page.goto(url);
        return new Page(page, errors);
    }

    async close() {
        await this.page.context().close();
    }

    // The window is shown once the class list has been read.
    async shown() {
        await this.page.waitForFunction(() => document.body.classList.contains('shown'));
        return this;
    }

    async isShown() {
        return this.page.evaluate(() => document.body.classList.contains('shown'));
    }

    async text(name) {
        return this.page.evaluate((id) => {
            const element = document.getElementById(id);
            return element.tagName === 'INPUT' ? element.value : element.textContent;
        }, name);
    }

    async time() {
        return [await this.text('h'), await this.text('m'), await this.text('s')].join(' ');
    }

    async locked(name) {
        return this.page.evaluate((id) => document.getElementById(id).readOnly, name);
    }

    async typeInto(name, typed) {
        await this.page.click('#' + name);
        await this.page.keyboard.press('Control+A');
        await this.page.keyboard.type(typed);
    }

    async click(name) {
        await this.page.click('#' + name);
    }

    // The open box: its title, its text and its buttons' labels; nothing when none is open.
    async box() {
        return this.page.evaluate(() => {
            const dialog = document.querySelector('dialog[open]');
            if (!dialog) {
                return null;
            }
            return {
                title: dialog.querySelector('h2').textContent,
                text: dialog.querySelector('p').textContent,
                buttons: [...dialog.querySelectorAll('button')].map((button) => button.textContent),
                modal: dialog.matches(':modal'),
            };
        });
    }

    async waitForBox() {
        await this.page.waitForSelector('dialog[open]');
        return this.box();
    }

    async pressBoxButton(label) {
        await this.page.click(`dialog[open] button:text-is("${label}")`);
        await this.page.waitForFunction((text) => ![...document.querySelectorAll('dialog[open] button')]
            .some((button) => button.textContent === text), label);
    }

    async tones() {
        return this.page.evaluate(() => window.ostrevaneSpies.tones);
    }

    async wakeLockCalls() {
        return this.page.evaluate(() => window.ostrevaneSpies.wakeLock);
    }

    // Hands a file over as a person would drop it on the window.
    async drop(name, bytes) {
        const transfer = await this.page.evaluateHandle(([fileName, data]) => {
            const dataTransfer = new DataTransfer();
            dataTransfer.items.add(new File([new Uint8Array(data)], fileName));
            return dataTransfer;
        }, [name, [...bytes]]);
        await this.page.dispatchEvent('#window', 'dragover', { dataTransfer: transfer });
        await this.page.dispatchEvent('#window', 'drop', { dataTransfer: transfer });
    }

    // Drops a file made in the page of this many zero bytes: too large to pass over from the test.
    async dropLarge(name, size) {
        const transfer = await this.page.evaluateHandle(([fileName, length]) => {
            const dataTransfer = new DataTransfer();
            dataTransfer.items.add(new File([new Uint8Array(length)], fileName));
            return dataTransfer;
        }, [name, size]);
        await this.page.dispatchEvent('#window', 'dragover', { dataTransfer: transfer });
        await this.page.dispatchEvent('#window', 'drop', { dataTransfer: transfer });
    }

    // Answers the box's 选择名单… with a file through the browser's chooser.
    async chooseList(name, bytes) {
        const chooser = this.page.waitForEvent('filechooser');
        await this.page.click('dialog[open] button:text-is("选择名单…")');
        await (await chooser).setFiles({ name, mimeType: 'application/octet-stream', buffer: Buffer.from(bytes) });
    }
}

export function fixture(name) {
    return fs.readFileSync(path.join(fixtures, name));
}

export function fileUrl(folder) {
    return pathToFileURL(path.join(folder, 'ostrevane.html')).href;
}

// Text as a Chinese Windows editor saves it, in GBK; from the few characters the tests use.
export function gbk(text) {
    const table = { 王: [0xcd, 0xf5], 小: [0xd0, 0xa1], 明: [0xc3, 0xf7], 李: [0xc0, 0xee], 华: [0xbb, 0xaa],
        姓: [0xd0, 0xd5], 名: [0xc3, 0xfb] };
    const bytes = [];
    for (const character of text) {
        bytes.push(...(table[character] || [character.charCodeAt(0)]));
    }
    return Buffer.from(bytes);
}

export function utf16le(text) {
    return Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(text, 'utf16le')]);
}
