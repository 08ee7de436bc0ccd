// The browser's settings store against what local storage may hold and against a second tab:
// entries no store writes are set aside once and never stop the game, a commit is one journal
// write that a later start finishes, and only one tab owns the progress at a time.
// Run by tests/web/run.sh, which builds the site first.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {siteForTests} from './site.mjs';

const site = siteForTests();

const status = (page) => page.evaluate(() => window.korvane.status());
const rect = (page, name) => page.evaluate((n) => window.korvane.rect(n), name);
const storage = (page) => page.evaluate(() => Object.fromEntries(Object.entries(localStorage)));
const logged = async (page, text) => (await status(page)).log.filter((line) => line.includes(text));

async function waitFor(page, what, check, seconds = 20) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) assert.fail(`timed out waiting for ${what}`);
    await page.waitForTimeout(50);
  }
}

async function newPage() {
  const context = await site.browser.newContext({viewport: {width: 844, height: 390}});
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(String(e)));
  return page;
}

// Opens the page with `entries` put in local storage before the game reads it (at the first
// tap), and taps into the menu.
async function openWith(page, entries = {}) {
  await page.goto(site.origin + '/');
  await page.waitForSelector('#start.ready', {timeout: 30000});
  await page.evaluate((e) => Object.entries(e).forEach(([k, v]) => localStorage.setItem(k, v)), entries);
  await page.click('#start');
  await waitFor(page, 'the menu', async () => (await status(page)).scene === 'Menu');
}

async function tap(page, name) {
  const r = await waitFor(page, `${name} to be shown`, () => rect(page, name));
  await page.mouse.click(r.x + r.width / 2, r.y + r.height / 2);
}

test('entries no store writes are set aside once under free names, other keys left alone', async () => {
  const page = await newPage();
  const odd = {
    'korvane/a\u0000b': '5',
    'korvane/\uD800': '1',
    'korvane/level': '3\u0000',
    'korvane/hero1': '\uDC00',
    'korvane/armysizelevel': '9'.repeat(1500000),
  };
  const others = {'another-app/\u0000\uD800': 'x\uD800', 'korvane-elsewhere': 'not ours'};
  await openWith(page, {...odd, ...others, 'korvane/coin': '4000'});

  const after = await storage(page);
  assert.equal(after['korvane/coin'], '4000');
  for (const [key, value] of Object.entries(others)) assert.equal(after[key], value, JSON.stringify(key));
  const aside = Object.entries(after).filter(([k]) => k.startsWith('korvane-damaged/'));
  assert.deepEqual(aside.map(([, v]) => v.length).sort((a, b) => a - b), Object.values(odd).map((v) => v.length).sort((a, b) => a - b));
  for (const value of Object.values(odd)) assert.ok(aside.some(([, v]) => v === value), 'kept byte for byte');
  for (const key of Object.keys(odd)) assert.ok(!(key in after), `${JSON.stringify(key)} moved`);
  assert.equal((await logged(page, 'is damaged')).length, Object.keys(odd).length);

  // The next start finds nothing more to set aside.
  await openWith(page);
  assert.deepEqual(await storage(page), after);
  assert.deepEqual(await logged(page, 'is damaged'), []);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a commit is one journal write first, and a start finishes a commit left undone', async () => {
  const page = await newPage();
  // A page closed in mid-commit: the journal says what the store is, one entry is updated.
  await openWith(page, {
    'korvane-journal': 'korvane-settings 1\nTutorial=1\ncoin=900\nhero1=1\nhero2=1\nusehero2=1\nend\n',
    'korvane/hero2': '1',
    'korvane/coin': '2400',
    'korvane/usehero0': '1',
  });
  assert.deepEqual(await storage(page), {
    'korvane/Tutorial': '1', 'korvane/coin': '900', 'korvane/hero1': '1', 'korvane/hero2': '1', 'korvane/usehero2': '1',
  });

  // Equipping writes four keys: room for all of them is asked for, then the journal with all
  // of them lands first.
  await page.evaluate(() => {
    window.writes = [];
    const setItem = Storage.prototype.setItem;
    Storage.prototype.setItem = function(key, value) {
      window.writes.push(key);
      if (key === 'korvane-journal') window.journal = value;
      return setItem.call(this, key, value);
    };
  });
  await tap(page, 'TitleNotice');
  await tap(page, 'HeroesButton');
  await page.waitForTimeout(1000);  // the panel slides in
  await tap(page, 'EquipButton1');
  await waitFor(page, 'the equipping to be saved', () => page.evaluate(() => localStorage.getItem('korvane/usehero1') === '1'));
  const {writes, journal} = await page.evaluate(() => ({writes: window.writes, journal: window.journal}));
  assert.deepEqual(writes.slice(0, 2), ['korvane-room', 'korvane-journal'], writes.join());
  assert.match(journal, /\nusehero0=0\nusehero1=1\nusehero2=0\nusehero3=0\n/);
  const after = await storage(page);
  assert.ok(!('korvane-journal' in after));
  assert.equal(after['korvane/usehero2'], '0');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('one tab owns the progress; another says so, writes nothing, and can take over', async () => {
  const context = await site.browser.newContext({viewport: {width: 844, height: 390}});
  const first = await context.newPage();
  await openWith(first, {'korvane/coin': '70'});

  const second = await context.newPage();
  await second.goto(site.origin + '/');
  await second.waitForSelector('#other-tab', {state: 'visible', timeout: 30000});
  assert.equal(await second.textContent('#other-tab p'), 'Korvane is open in another tab');
  assert.equal(await second.$('#start.ready'), null, 'the game does not start behind the notice');
  assert.equal(await second.evaluate(() => Module.korvaneProgressOwned()), false);

  await second.click('#take-over');
  await second.waitForSelector('#start.ready', {timeout: 30000});
  await first.waitForSelector('#other-tab', {state: 'visible'});
  assert.equal(await first.evaluate(() => Module.korvaneProgressOwned()), false);

  // The first tab's erase (the D key) is refused, as its copy cannot be kept; local storage
  // keeps the progress.
  await first.keyboard.press('KeyD');
  await waitFor(first, 'the refused erase', async () => (await logged(first, 'the progress is not erased')).length > 0);
  assert.equal(await second.evaluate(() => localStorage.getItem('korvane/coin')), '70');

  // Taken back, the first tab starts again on the saved progress.
  await first.click('#take-over');
  await first.waitForSelector('#start.ready', {timeout: 30000});
  await second.waitForSelector('#other-tab', {state: 'visible'});
  assert.equal(await first.evaluate(() => Module.korvaneProgressOwned()), true);
  await context.close();
});

// The store as the game reads it: a journal, while there is one, else the entries.
const stored = (page) => page.evaluate(() => {
  const journal = localStorage.getItem('korvane-journal');
  const out = {};
  if (journal !== null) {
    for (const line of journal.split('\n').slice(1)) {
      const at = line.indexOf('=');
      if (at > 0) out[line.slice(0, at)] = line.slice(at + 1);
    }
    return out;
  }
  for (const [key, value] of Object.entries(localStorage))
    if (key.startsWith('korvane/')) out[key.slice(8)] = value;
  return out;
});

// Fills local storage so that about `free` characters of its quota stay free: the largest
// filler that fits, less `free`. `hint` is the last largest one, searched around first.
const fill = (page, free, hint) => page.evaluate(([free, hint]) => {
  localStorage.removeItem('zz-filler');
  const fits = (n) => {
    try { localStorage.setItem('zz-filler', 'x'.repeat(n)); return true; } catch (e) { return false; }
  };
  let lo = 0, hi = 64 << 20;
  if (hint > 0 && fits(hint - 4096) && !fits(hint + 4096)) [lo, hi] = [hint - 4096, hint + 4096];
  while (lo < hi) {
    const mid = Math.ceil((lo + hi) / 2);
    if (fits(mid)) lo = mid; else hi = mid - 1;
  }
  localStorage.setItem('zz-filler', 'x'.repeat(Math.max(0, lo - free)));
  return lo;
}, [free, hint]);

test('a full storage loses nothing: a purchase that cannot fit writes nothing and saves later', async () => {
  const page = await newPage();
  await openWith(page, {'korvane/Tutorial': '1', 'korvane/coin': '20000'});
  await tap(page, 'TitleNotice');
  await tap(page, 'UpgradesButton');
  await page.waitForTimeout(1000);  // the panel slides in
  let largest = 0;
  const outcomes = [];
  for (const free of [0, 20, 60, 120, 250, 2000]) {
    const before = await stored(page);
    largest = await fill(page, free, largest);
    await tap(page, 'UpgradeButton');
    await page.waitForTimeout(300);
    const during = await stored(page);
    const refused = JSON.stringify(during) === JSON.stringify(before);
    outcomes.push(refused ? 'refused' : 'saved');
    assert.equal(!!(await rect(page, 'SaveNoticePlate')), refused, `free ${free}: the notice shows while unsaved`);
    // Space comes back: the next try saves the purchase whole.
    await page.evaluate(() => localStorage.removeItem('zz-filler'));
    const after = await waitFor(page, `free ${free}: the purchase saved`, async () => {
      const now = await stored(page);
      return Number(now.castlelevel || 0) === Number(before.castlelevel || 0) + 1 ? now : null;
    });
    if (!refused) assert.deepEqual(during, after, `free ${free}: what landed is the whole purchase`);
    assert.ok(Number(after.coin) < Number(before.coin));
    await waitFor(page, `free ${free}: the notice to go`, async () => (await rect(page, 'SaveNoticePlate')) === null);
    assert.ok(!('korvane-room' in (await storage(page))));
  }
  assert.ok(outcomes.includes('refused') && outcomes.includes('saved'), outcomes.join());

  // Across a reload the game reads what was saved.
  const saved = await stored(page);
  await openWith(page);
  assert.deepEqual(await stored(page), saved);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a journal that cannot be finished is the store: the game plays from it and keeps it', async () => {
  const page = await newPage();
  await page.goto(site.origin + '/');
  await page.waitForSelector('#start.ready', {timeout: 30000});
  const journal = 'korvane-settings 1\nTutorial=1\ncastlelevel=4\ncoin=777\nlevel=6\nend\n';
  await page.evaluate((j) => {
    localStorage.setItem('korvane/coin', '5');
    localStorage.setItem('korvane-journal', j);
  }, journal);
  await fill(page, 0, 0);
  await page.click('#start');
  await waitFor(page, 'the menu', async () => (await status(page)).scene === 'Menu');
  assert.equal(await page.evaluate(() => localStorage.getItem('korvane-journal')), journal);
  assert.equal(await page.evaluate(() => localStorage.getItem('korvane/coin')), '5', 'no entry half written');
  assert.ok((await logged(page, 'cannot be finished')).length > 0, JSON.stringify((await status(page)).log));
  const coins = await page.evaluate(() => window.korvane.dump('CoinsText'));
  assert.match(JSON.stringify(coins), /"777"/, 'the coins the journal holds are shown');
  // With room again, the next start finishes it.
  await page.evaluate(() => localStorage.removeItem('zz-filler'));
  await openWith(page);
  assert.equal(await page.evaluate(() => localStorage.getItem('korvane-journal')), null);
  assert.deepEqual(await stored(page), {Tutorial: '1', castlelevel: '4', coin: '777', level: '6'});
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a game stopped by an error says so and offers a reload that starts it again', async () => {
  const page = await newPage();
  await openWith(page);
  await page.evaluate(() => setTimeout(() => { throw new Error('a fault inside the game'); }));
  await page.waitForSelector('#retry', {state: 'visible'});
  assert.match(await page.textContent('#start-text'), /^Korvane stopped: .*a fault inside the game/);
  await page.click('#retry');
  await page.waitForSelector('#start.ready', {timeout: 30000});
  await page.context().close();
});
