// The page's figures beside their goals, each beside a bare page doing the same visible work, measured in
// the same run: load to the first frame beside the same window saved as plain HTML (in a new browser, and
// opened again in the same one); the CPU of every
// browser process (the renderer, the browser, the GPU and the audio and network services) while a
// countdown runs, beside the plain window changing its clock line and one digit once a second; and
// during draws, beside a bare page rolling one label of names every frame. Its size, its memory
// beside a bare page of the same size, and how many roll ticks the logic runs a second.
// Every page compared is given the same input, in the same way: a click leaves the pointer over a page,
// and from then on the browser wakes it twenty times a second whenever anything in it is laid out again,
// whichever page it is.
import fs from 'node:fs';
import path from 'node:path';
import { launch, pageFolder, pagePath, serve } from '../../tests/web/support.mjs';

const ROUNDS = 9;
// A few per cent of a core, over seconds, moves by a fifth from one run to the next on a busy machine: the
// CPU figures are each the median of rounds taken in turn.
const CPU_ROUNDS = 3;
const KiB = 1024;

// A page as large as ours that shows one label of Chinese text: what any page costs to load.
function barePage(size) {
    const head = '<!doctype html><html lang="zh-CN"><head><meta charset="utf-8"><title>bare</title></head><body>'
        + '<div id="label" style="font: 29px SimSun, \'AR PL UMing CN\', serif">看谁最幸运？</div><!--';
    const tail = '--></body></html>';
    return head + 'x'.repeat(Math.max(0, size - Buffer.byteLength(head + tail))) + tail;
}

// Rolls the element of this id for two seconds from each click on the element of that one: its text changes
// once a frame, as the draw label's does during a roll.
function rollingScript(labelId, buttonId) {
    return '<script>document.getElementById(' + JSON.stringify(buttonId) + ').addEventListener(\'click\', function () {'
        + 'var label = document.getElementById(' + JSON.stringify(labelId) + '); var until = performance.now() + 2000;'
        + 'function frame(now) { label.textContent = \'学生\' + (1 + Math.floor(Math.random() * 45));'
        + ' if (now < until) { requestAnimationFrame(frame); } }'
        + 'requestAnimationFrame(frame); });</script>';
}

// A bare page of one label of names, rolled from a click on it.
const rollingPage = '<!doctype html><html lang="zh-CN"><head><meta charset="utf-8"><title>bare</title></head><body>'
    + '<div id="label" style="width: 345px; height: 97px; border: 1px solid; color: red; background: #000;'
    + ' font: 80px SimSun, \'AR PL UMing CN\', serif; text-align: center">看谁最幸运？</div>'
    + rollingScript('label', 'label') + '</body></html>';

// Seconds of CPU taken by every process of the browser so far.
async function browserCpu(browserSession) {
    const { processInfo } = await browserSession.send('SystemInfo.getProcessInfo');
    return processInfo.reduce((sum, process) => sum + process.cpuTime, 0);
}

// The share of a core every process of a fresh browser takes over this many seconds of a page's work,
// begun by start once the page has settled.
async function cpuShare(url, ready, start, seconds) {
    const browser = await launch();
    try {
        const page = await (await browser.newContext({ viewport: { width: 1280, height: 720 } })).newPage();
        await page.goto(url);
        await page.waitForFunction(ready);
        await start(page);
        await page.waitForTimeout(2000);
        const session = await browser.newBrowserCDPSession();
        const before = await browserCpu(session);
        const started = Date.now();
        await page.waitForTimeout(seconds * 1000);
        const cpu = (await browserCpu(session)) - before;
        return (cpu / ((Date.now() - started) / 1000)) * 100;
    } finally {
        await browser.close();
    }
}

// The clock line written on each of the wall clock's seconds, as the window's is.
const clockLineScript = '<script>(function line() {'
    + "document.getElementById('Label4').textContent = new Date().toLocaleString();"
    + ' setTimeout(line, 1000 - Date.now() % 1000); })();</script>';

// The plain window with a script that, once a second, writes the clock line and counts one digit down:
// what a running countdown shows, with no WebAssembly and no logic.
function countingWindow(html) {
    const script = '<script>setInterval(function () {'
        + "var s = document.getElementById('s'); s.value = String((Number(s.value) + 59) % 60);"
        + "document.getElementById('Label4').textContent = new Date().toLocaleString();"
        + '}, 1000);</script>';
    return html.replace('</body>', script + '</body>');
}

// The same two changes each on its own second, as a countdown started at any moment shows them: the clock
// line on the wall clock's second, the digit half a second later. Two frames a second, not one: the floor
// for a countdown that does not run in step with the clock.
function countingApartWindow(html) {
    const digit = '<script>(function () {'
        + "function digit() { var s = document.getElementById('s'); s.value = String((Number(s.value) + 59) % 60); }"
        + ' setTimeout(function () { digit(); setInterval(digit, 1000); }, 1500 - Date.now() % 1000);'
        + '})();</script>';
    return html.replace('</body>', clockLineScript + digit + '</body>');
}

// The share of a core every process of one browser takes while each page in turn is drawn from for ten
// seconds: a click on its button, then 2.15 s for the roll and its end, again and again. With the draws
// made and, where the page has the logic, its roll ticks.
async function drawShares(pages) {
    const browser = await launch();
    try {
        const page = await (await browser.newContext({ viewport: { width: 1280, height: 720 } })).newPage();
        const session = await browser.newBrowserCDPSession();
        const shares = [];
        for (const { url, button } of pages) {
            await page.goto(url);
            await page.waitForFunction((selector) => document.querySelector(selector)
                && (!document.getElementById('Label2') || document.body.classList.contains('shown')), button);
            await page.waitForTimeout(2500);
            const logic = await page.evaluate(() => typeof Module !== 'undefined');
            const ticks = () => (logic ? page.evaluate(() => Module._ostrevane_roll_ticks()) : 0);
            const cpuBefore = await browserCpu(session);
            const ticksBefore = await ticks();
            const started = Date.now();
            let draws = 0;
            while (Date.now() - started < 10000) {
                await page.click(button);
                await page.waitForTimeout(2150);
                ++draws;
            }
            const elapsed = (Date.now() - started) / 1000;
            shares.push({ share: (((await browserCpu(session)) - cpuBefore) / elapsed) * 100,
                ticks: (await ticks()) - ticksBefore, draws });
        }
        return shares;
    } finally {
        await browser.close();
    }
}

function rendererRss(processInfo) {
    let total = 0;
    for (const process of processInfo.filter((p) => p.type === 'renderer')) {
        const status = fs.readFileSync(`/proc/${process.id}/status`, 'utf8');
        total += Number(/VmRSS:\s+(\d+)/.exec(status)[1]) * KiB;
    }
    return total;
}

// Milliseconds from the start of navigation to the first frame with content (the window, or the label),
// and to the window's logic being ready (its list read) where the page has one; the renderer's memory
// once it is shown.
async function load(url, readyScript, again = false) {
    const browser = await launch();
    try {
        const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
        await context.addInitScript(() => {
            new MutationObserver(() => {
                if (!window.ostrevaneReady && document.body && document.body.classList.contains('shown')) {
                    window.ostrevaneReady = performance.now();
                }
            }).observe(document, { attributes: true, subtree: true, attributeFilter: ['class'] });
        });
        const page = await context.newPage();
        if (again) {
            // Opened before in this browser, as the next lesson opens it: what it kept is there.
            await page.goto(url);
            await page.waitForFunction(new Function(readyScript));
            await page.waitForTimeout(500);
        }
        await page.goto(url);
        const times = await page.evaluate((script) => new Promise((resolve) => {
            const ready = new Function(script);
            const wait = () => {
                const paint = performance.getEntriesByName('first-contentful-paint')[0];
                if (ready() && paint) {
                    resolve({ firstFrame: paint.startTime, ready: window.ostrevaneReady || paint.startTime });
                } else {
                    setTimeout(wait, 1);
                }
            };
            wait();
        }), readyScript);
        await page.waitForTimeout(1000);
        const session = await browser.newBrowserCDPSession();
        const { processInfo } = await session.send('SystemInfo.getProcessInfo');
        return { ...times, memory: rendererRss(processInfo) };
    } finally {
        await browser.close();
    }
}

// The window as it stands once shown, saved as plain HTML of the page's size with no script: what the
// browser takes to lay out and paint these controls in these fonts, whatever builds them.
async function staticWindow(url, size) {
    const browser = await launch();
    try {
        const page = await (await browser.newContext({ viewport: { width: 1280, height: 720 } })).newPage();
        await page.goto(url);
        await page.waitForFunction(() => document.body.classList.contains('shown'));
        const html = await page.evaluate(() => {
            document.querySelectorAll('script').forEach((script) => script.remove());
            return '<!doctype html>' + document.documentElement.outerHTML;
        });
        const tail = '-->';
        return html.replace('</body>', '<!--' + 'x'.repeat(Math.max(0, size - Buffer.byteLength(html) - 7)) + tail + '</body>');
    } finally {
        await browser.close();
    }
}

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
}

const names = Array.from({ length: 45 }, (_, i) => `学生${i + 1}`).join('\r\n');
const folder = pageFolder({ 'student.txt': Buffer.from(names), 'bare.html': barePage(fs.statSync(pagePath).size),
    'rolling.html': rollingPage });
const server = await serve(folder);
const rows = [];
try {
    const size = fs.statSync(pagePath).size;
    rows.push(['page size', `${(size / KiB).toFixed(0)} KiB`, '≤ 600 KiB', size <= 600 * KiB]);

    fs.writeFileSync(path.join(folder, 'window.html'), await staticWindow(server.url, size));
    const ours = [];
    const bare = [];
    const still = [];
    for (let round = 0; round < ROUNDS; ++round) {
        ours.push(await load(server.url, "return document.body.classList.contains('shown')"));
        bare.push(await load(server.folderUrl + 'bare.html', "return document.getElementById('label') !== null"));
        still.push(await load(server.folderUrl + 'window.html', "return document.body.classList.contains('shown')"));
    }
    const oursAgain = [];
    const stillAgain = [];
    for (let round = 0; round < ROUNDS; ++round) {
        oursAgain.push(await load(server.url, "return document.body.classList.contains('shown')", true));
        stillAgain.push(await load(server.folderUrl + 'window.html', "return document.body.classList.contains('shown')", true));
    }
    const bareFrame = median(bare.map((b) => b.firstFrame));
    const ourFrame = median(ours.map((o) => o.firstFrame));
    const stillFrame = median(still.map((w) => w.firstFrame));
    const loadRatio = ourFrame / stillFrame;
    rows.push(['load to first frame', `${ourFrame.toFixed(0)} ms vs ${stillFrame.toFixed(0)} ms as plain HTML = ${loadRatio.toFixed(2)} ×`, '≤ 1.3 ×', loadRatio <= 1.3]);
    const againFrame = median(oursAgain.map((o) => o.firstFrame));
    const stillAgainFrame = median(stillAgain.map((w) => w.firstFrame));
    rows.push(['  opened again in the same browser', `${againFrame.toFixed(0)} ms vs ${stillAgainFrame.toFixed(0)} ms as plain HTML = ${(againFrame / stillAgainFrame).toFixed(2)} ×`, '', true]);
    const ourReady = median(ours.map((o) => o.ready));
    rows.push(['  list read, window ready for input', `${ourReady.toFixed(0)} ms (${(ourReady / stillFrame).toFixed(2)} × the plain HTML's frame)`, '', true]);
    rows.push(['  a bare page of one label', `${bareFrame.toFixed(0)} ms (ours ${(ourFrame / bareFrame).toFixed(2)} ×)`, '', true]);
    const memoryRatio = median(ours.map((o) => o.memory)) / median(bare.map((b) => b.memory));
    rows.push(['memory (renderer RSS)', `${(median(ours.map((o) => o.memory)) / KiB / KiB).toFixed(1)} MiB vs ${(median(bare.map((b) => b.memory)) / KiB / KiB).toFixed(1)} MiB bare = ${memoryRatio.toFixed(2)} ×`, '≤ 1.3 ×', memoryRatio <= 1.3]);

    // A countdown running, for fifteen seconds a round, beside the plain window changing as much.
    fs.writeFileSync(path.join(folder, 'counting.html'), countingWindow(fs.readFileSync(path.join(folder, 'window.html'), 'utf8')));
    const shownScript = () => document.body.classList.contains('shown');
    // What a teacher does to start it; the plain windows are given the same clicks and keys.
    const startCountdown = async (page) => {
        await page.click('#m');
        await page.keyboard.press('Control+A');
        await page.keyboard.type('30');
        await page.click('#Command1');
    };
    fs.writeFileSync(path.join(folder, 'apart.html'), countingApartWindow(fs.readFileSync(path.join(folder, 'window.html'), 'utf8')));
    const countingRounds = { ours: [], plain: [], apart: [] };
    for (let round = 0; round < CPU_ROUNDS; ++round) {
        countingRounds.ours.push(await cpuShare(server.url, shownScript, startCountdown, 15));
        countingRounds.plain.push(await cpuShare(server.folderUrl + 'counting.html', shownScript, startCountdown, 15));
        countingRounds.apart.push(await cpuShare(server.folderUrl + 'apart.html', shownScript, startCountdown, 15));
    }
    const counting = median(countingRounds.ours);
    const bareCounting = median(countingRounds.plain);
    const apartCounting = median(countingRounds.apart);
    rows.push(['CPU of the browser, countdown running', `${counting.toFixed(1)} % of a core vs ${bareCounting.toFixed(1)} % plain = ${(counting / bareCounting).toFixed(2)} ×`, '≤ 1.3 ×', counting <= 1.3 * bareCounting]);
    rows.push(['  plain, line and digit on their own seconds', `${apartCounting.toFixed(1)} % of a core (ours ${(counting / apartCounting).toFixed(2)} ×)`, '', true]);

    // Draws back to back for ten seconds a round, in real time, each begun by a click; then the bare label and the
    // plain window rolled by the same clicks. The first draw is begun once the window's first two
    // seconds are over, so that each draw rolls its full two seconds.
    fs.writeFileSync(path.join(folder, 'drawing.html'), fs.readFileSync(path.join(folder, 'window.html'), 'utf8')
        .replace('</body>', rollingScript('Label2', 'Command4') + clockLineScript + '</body>'));
    const drawRounds = [];
    for (let round = 0; round < CPU_ROUNDS; ++round) {
        drawRounds.push(await drawShares([
            { url: server.url, button: '#Command4' },
            { url: server.folderUrl + 'rolling.html', button: '#label' },
            { url: server.folderUrl + 'drawing.html', button: '#Command4' },
        ]));
    }
    const draws = [0, 1, 2].map((which) => ({
        share: median(drawRounds.map((shares) => shares[which].share)),
        ticks: drawRounds.reduce((sum, shares) => sum + shares[which].ticks, 0),
        draws: drawRounds.reduce((sum, shares) => sum + shares[which].draws, 0),
    }));
    rows.push(['CPU of the browser during draws', `${draws[0].share.toFixed(1)} % of a core vs ${draws[1].share.toFixed(1)} % bare rolling label = ${(draws[0].share / draws[1].share).toFixed(2)} ×`, '≤ 1.0 ×', draws[0].share <= draws[1].share]);
    rows.push(['  plain window rolling its label, clock line on', `${draws[2].share.toFixed(1)} % of a core (ours ${(draws[0].share / draws[2].share).toFixed(2)} ×)`, '', true]);
    // Each roll lasts the logic's two seconds.
    const perSecond = draws[0].ticks / (draws[0].draws * 2);
    rows.push(['roll ticks a second', perSecond.toFixed(0), '≥ 800', perSecond >= 800]);
} finally {
    await server.close();
    fs.rmSync(folder, { recursive: true, force: true });
}

const width = Math.max(...rows.map((row) => row[0].length));
for (const [name, figure, goal, met] of rows) {
    const verdict = goal ? `goal ${goal.padEnd(10)} ${met ? 'met' : 'MISSED'}` : '(for comparison)';
    console.log(`${name.padEnd(width)}  ${figure.padEnd(44)}  ${verdict}`);
}
