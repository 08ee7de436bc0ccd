// How the web build reaches a phone: one download on the first visit, and a new version put on
// the host never mixed with the old one nor taking over a battle (docs/web-delivery.md). A second version is made from the built site (every
// file the page runs changed in a way that keeps it working) and sealed as the build seals one
// (scripts/web_site.py --seal). Run by tests/web/run.sh, which builds the site first.
import {execFileSync} from 'node:child_process';
import {createHash} from 'node:crypto';
import {appendFileSync, cpSync, mkdtempSync, readdirSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {launchChromium, phone, serveSite, siteFolder} from './site.mjs';
import {intoFirstBattle, openAndStart, status, tapElement, waitFor} from './page.mjs';

const root = join(new URL('.', import.meta.url).pathname, '../..');
const isCopy = (name) => /\.(br|gz)$/.test(name);
// The files a page runs; the rest (icons, manifest) only the service worker fetches.
const runs = ['index.html', 'index.js', 'index.wasm', 'index.data', 'worker.js', 'worker.wasm'];

let browser, work, next, versions;
before(async () => {
  browser = await launchChromium();
  work = mkdtempSync(join(tmpdir(), 'korvane-update-'));
  next = join(work, 'next');
  secondVersion(next);
  versions = [hashesOf(siteFolder), hashesOf(next)];
});
after(async () => {
  await browser?.close();
  rmSync(work, {recursive: true, force: true});
});

const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');
const hashesOf = (folder) => Object.fromEntries(readdirSync(folder).filter((n) => !isCopy(n)).map((n) => [n, sha256(readFileSync(join(folder, n)))]));

// A wasm custom section: the module reads as before.
function customSection(name) {
  const payload = Buffer.concat([Buffer.from([name.length]), Buffer.from(name)]);
  return Buffer.concat([Buffer.from([0, payload.length]), payload]);
}

function secondVersion(folder) {
  cpSync(siteFolder, folder, {recursive: true});
  appendFileSync(join(folder, 'index.html'), '<!-- second version -->\n');
  for (const name of ['index.js', 'worker.js']) appendFileSync(join(folder, name), '\n// second version\n');
  for (const name of ['index.wasm', 'worker.wasm']) appendFileSync(join(folder, name), customSection('second-version'));
  // The file package reads its files at their offsets: bytes past the last are never read.
  appendFileSync(join(folder, 'index.data'), Buffer.alloc(16));
  execFileSync('python3', ['scripts/web_site.py', '--seal', folder], {cwd: root});
}

// Every load of the page, as the files it ran: {name: sha256}, whether from the network or the
// service worker. A navigation starts a new load.
function watchLoads(page) {
  const loads = [];
  page.on('response', (response) => {
    const name = new URL(response.url()).pathname.slice(1) || 'index.html';
    if (response.request().isNavigationRequest()) loads.push({});
    const load = loads.at(-1);
    if (!load || !runs.includes(name)) return;
    // A body cut short by the next navigation was never run.
    load.pending = (load.pending || Promise.resolve()).then(async () => { load[name] = sha256(await response.body()); }).catch(() => {});
  });
  return loads;
}

// The versions (indexes into `versions`) whose files are all the ones a load ran.
function versionsRun(load, versions) {
  const names = Object.keys(load).filter((n) => n !== 'pending');
  return versions.map((v, i) => (names.every((n) => v[n] === load[n]) ? i : -1)).filter((i) => i >= 0);
}

const cachesOf = (page) => page.evaluate(() => caches.keys());
const workerActive = (page) => page.evaluate(async () => (await navigator.serviceWorker.getRegistration())?.active?.state === 'activated');

async function openPage() {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(String(e)));
  return {context, page, problems, loads: watchLoads(page)};
}

async function firstVisit(page, origin) {
  await page.goto(origin + '/');
  await page.waitForSelector('#start.ready', {timeout: 30000});
  await waitFor(page, 'the service worker to be active', () => workerActive(page));
}

test('a first visit downloads each file once, compressed', async () => {
  const site = await serveSite();
  try {
    const {context, page, problems} = await openPage();
    await firstVisit(page, site.origin);
    await page.waitForTimeout(500);
    const names = readdirSync(siteFolder).filter((n) => !isCopy(n));
    const twice = names.filter((n) => site.sent.filter((s) => s.path === '/' + n).length > 1);
    assert.deepEqual(twice, [], 'nothing is downloaded twice');
    const served = site.sent.reduce((sum, s) => sum + s.bytes, 0);
    const smallest = (n) => Math.min(...['', '.br', '.gz'].map((s) => { try { return readFileSync(join(siteFolder, n + s)).length; } catch { return Infinity; } }));
    const whole = names.reduce((sum, n) => sum + smallest(n), 0);
    assert.ok(served <= 1.05 * whole, `${served} bytes served for a site of ${whole} bytes compressed`);
    assert.ok(site.sent.some((s) => s.path === '/index.wasm' && s.bytes < readFileSync(join(siteFolder, 'index.wasm')).length), 'the wasm came compressed');
    assert.deepEqual(problems, []);
    await context.close();
  } finally {
    site.server.close();
  }
});

// Two orders of upload: the worker first, so each load finds a new worker and a host half way
// through; and the worker between the page's files, as the upload that mixed them once did.
const rest = (first) => Object.keys(hashesOf(siteFolder)).filter((n) => !first.includes(n));
const uploads = {
  'the worker first': ['sw.js', ...runs],
  'the worker between the page\'s files': ['index.html', 'index.js', 'index.wasm', 'index.data', 'sw.js', 'worker.js', 'worker.wasm'],
};

for (const [order, first] of Object.entries(uploads)) test(`a version uploaded file by file (${order}) while the page loads again and again: each load runs one version`, async () => {
  const host = join(work, order.replaceAll(/\W/g, '-'));
  cpSync(siteFolder, host, {recursive: true});
  const site = await serveSite(undefined, host);
  try {
    const {context, page, problems, loads} = await openPage();
    await firstVisit(page, site.origin);
    const firstCaches = await cachesOf(page);
    assert.equal(firstCaches.length, 1, firstCaches.join());

    // A page stays open a while, as a player's does: the browser looks for a new worker meanwhile.
    // A page that loads itself again under a new version ends the wait.
    const load = async () => {
      await page.reload().catch(() => {});  // cut short by the page's own reload
      await page.waitForSelector('#start.ready', {timeout: 30000});
      await page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        await registration.update().catch(() => {});
        while (registration.installing) await new Promise((done) => setTimeout(done, 50));
      }).catch(() => {});
    };
    const oneVersionEach = async () => {
      await Promise.all(loads.map((l) => l.pending));
      for (const [i, l] of loads.entries()) {
        const ran = Object.fromEntries(Object.entries(l).filter(([n]) => n !== 'pending').map(([n, h]) => [n, versions.findIndex((v) => v[n] === h)]));
        assert.ok(versionsRun(l, versions).length > 0, `load ${i} ran files of two versions: ${JSON.stringify(ran)}`);
      }
    };
    for (const name of [...first, ...rest(first)]) {
      for (const suffix of ['', '.gz', '.br']) cpSync(join(next, name + suffix), join(host, name + suffix));
      await load();
      await oneVersionEach();
    }
    // Whole on the host: a load or two later the new version has taken over.
    await waitFor(page, 'the second version to run', async () => {
      await load();
      await oneVersionEach();
      const last = loads.at(-1);
      return runs.every((n) => n in last) && versionsRun(last, versions).includes(1);
    }, 60);
    assert.ok(versionsRun(loads[1], versions).includes(0), 'the old version served while the new one is half uploaded');
    await waitFor(page, 'the old cache to go', async () => {
      const names = await cachesOf(page);
      return names.length === 1 && names[0] !== firstCaches[0];
    });
    assert.deepEqual(problems, []);
    await context.close();
  } finally {
    site.server.close();
  }
});

test('a new version waits while a battle is played, even when another tab asks, and takes over on the way back to the menu', async () => {
  const host = join(work, 'battle-host');
  cpSync(siteFolder, host, {recursive: true});
  const site = await serveSite(undefined, host);
  try {
    const {context, page, problems, loads} = await openPage();
    await page.addInitScript(() => localStorage.setItem('korvane/Tutorial', '1'));
    await firstVisit(page, site.origin);
    await openAndStart(page, site.origin);
    await intoFirstBattle(page);
    const battleLoads = loads.length;
    cpSync(next, host, {recursive: true});
    await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    await waitFor(page, 'the new version to wait', () => page.evaluate(async () => !!(await navigator.serviceWorker.getRegistration()).waiting));
    // Another tab of the site asks the new version to take over: the page in the battle says no.
    const other = await context.newPage();
    await other.goto(site.origin + '/favicon.png');
    await other.evaluate(async () => (await navigator.serviceWorker.getRegistration()).waiting.postMessage('korvane-update'));
    await page.waitForTimeout(2500);
    assert.equal((await status(page)).scene, 'Battle', 'the battle goes on');
    assert.equal(loads.length, battleLoads, 'and the page is not loaded again');
    assert.ok(await page.evaluate(async () => !!(await navigator.serviceWorker.getRegistration()).waiting), 'the new version still waits');
    await other.close();

    await tapElement(page, 'pause');
    await tapElement(page, 'home');
    await waitFor(page, 'the page to load the new version', async () => loads.length > battleLoads && (await page.$('#start.ready').catch(() => null)) !== null, 30);
    await Promise.all(loads.map((l) => l.pending));
    assert.equal(loads.length, battleLoads + 1);
    assert.deepEqual(versionsRun(loads.at(-1), versions), [1]);
    assert.deepEqual(problems, []);
    await context.close();
  } finally {
    site.server.close();
  }
});
