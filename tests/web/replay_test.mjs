// Replays in the browser. A battle recorded by korvane-sim without a window is played back in
// the web build through the page's hook and must end on the same state hash, so the rules'
// arithmetic is the same natively and in WebAssembly; and a battle played in the page is kept
// in local storage and replays to its own end. Run by tests/web/run.sh after the site is
// built; KORVANE_SIM names the korvane-sim that records (the release build's by default).
import {execFileSync} from 'node:child_process';
import {existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {siteForTests} from './site.mjs';

const here = new URL('.', import.meta.url).pathname;
const sim = resolve(process.env.KORVANE_SIM || join(here, '../../build/release/src/app/korvane-sim'));

const site = siteForTests();
let work;

before(() => {
  assert.ok(existsSync(sim), `no korvane-sim at ${sim}`);
  work = mkdtempSync(join(tmpdir(), 'korvane-replay-'));
});

after(() => {
  if (work) rmSync(work, {recursive: true, force: true});
});

async function openPage(context) {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(site.origin + '/');
  await page.waitForSelector('#start.ready', {timeout: 30000});
  return {page, errors};
}

const replayInPage = (page, base64) => page.evaluate((b) => window.korvane.replay(b), base64);

test('a battle recorded headless ends on the same hash in the browser', async () => {
  // The whole first battle, the tutorial read and closed, then a second one broken off.
  writeFileSync(join(work, 'battle.scn'), 'scene load 1\nautoplay 300\nautoplay 15\n');
  execFileSync(sim, ['--settings', join(work, 'settings.txt'), '--record', join(work, 'battle.kvr'), join(work, 'battle.scn')], {stdio: ['ignore', 'ignore', 'pipe']});
  const {page, errors} = await openPage(site.browser);
  for (const file of [join(work, 'battle.kvr'), join(work, 'battle-2.kvr')]) {
    const headless = JSON.parse(execFileSync(sim, ['replay', file], {encoding: 'utf8'}));
    assert.equal(headless.same, true, JSON.stringify(headless));
    const inPage = await replayInPage(page, readFileSync(file).toString('base64'));
    assert.equal(inPage.error, undefined, inPage.error);
    assert.deepEqual([inPage.frames, inPage.won, inPage.endHash, inPage.same], [headless.frames, headless.won, headless.endHash, true],
      `${file}: the browser's game went elsewhere (${JSON.stringify(inPage)})`);
  }
  // A damaged one is refused with its reason, and the page goes on.
  const damaged = await replayInPage(page, Buffer.from('KVR\x03 not much').toString('base64'));
  assert.match(damaged.error, /the replay is damaged/);
  assert.equal((await page.evaluate(() => window.korvane.status())).started, false);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a battle played in the page is kept in local storage and replays to its end', async () => {
  const context = await site.browser.newContext({viewport: {width: 844, height: 390}, isMobile: true, hasTouch: true});
  const {page, errors} = await openPage(context);
  const scene = async () => (await page.evaluate(() => window.korvane.status())).scene;
  const tap = async (name) => {
    let r = null;
    for (let tries = 0; !r && tries < 400; ++tries) {
      r = await page.evaluate((n) => window.korvane.rect(n), name);
      if (!r) await page.waitForTimeout(50);
    }
    assert.ok(r, `${name} was not shown`);
    await page.touchscreen.tap(r.x + r.width / 2, r.y + r.height / 2);
  };
  const start = await (await page.$('#start')).boundingBox();
  await page.touchscreen.tap(start.x + start.width / 2, start.y + start.height / 2);
  for (const name of ['TitleNotice', 'PlayButton', 'Marker0', 'BattleButton', 'TutorialNext', 'TutorialSkip']) await tap(name);
  await page.waitForTimeout(1500);
  assert.equal(await scene(), 'Battle');
  await tap('pause');
  await tap('home');
  for (let tries = 0; (await scene()) !== 'Menu' && tries < 200; ++tries) await page.waitForTimeout(50);
  assert.ok(await page.evaluate(() => localStorage.getItem('korvane-replay/last-battle')), 'no replay in local storage');

  // A new page, before its first tap, plays the stored battle (the first closes, so the new
  // one owns the progress).
  await page.close();
  const again = await openPage(context);
  const result = await replayInPage(again.page);
  assert.equal(result.error, undefined, result.error);
  assert.equal(result.same, true, JSON.stringify(result));
  assert.ok(result.frames > 60, JSON.stringify(result));
  assert.deepEqual([...errors, ...again.errors], []);
  await context.close();
});

test('the replay hook answers every refusal with its reason, reads a large replay, and leaves the game as it was', async () => {
  // A battle at level 18 whose inputs are long key names: about 6 MB, which failed through
  // the call's copy on the stack.
  const keys = Array.from({length: 100}, (_, i) => `key ${String(i).padStart(5, '0')}${'k'.repeat(60000)}\n`).join('');
  writeFileSync(join(work, 'large.scn'), `static set Menu.level 17\nstore set Tutorial 1\nscene load 1\n${keys}frames 10\n`);
  execFileSync(sim, ['--settings', join(work, 'large.txt'), '--record', join(work, 'large.kvr'), join(work, 'large.scn')], {stdio: ['ignore', 'ignore', 'pipe']});
  const large = readFileSync(join(work, 'large.kvr'));
  assert.ok(large.length > 6e6, `${large.length} bytes`);

  const context = await site.browser.newContext({viewport: {width: 844, height: 390}, isMobile: true, hasTouch: true});
  const {page, errors} = await openPage(context);
  const refusals = [
    ['@@ not base64 @@', /^the replay is not base64$/],
    [Buffer.from('settings=1\n').toString('base64'), /^this is not a Korvane replay$/],
    [Buffer.concat([Buffer.from('KVR\x01'), Buffer.alloc(17 << 20)]).toString('base64'), /larger than the 16 MB a replay may take/],
    [Buffer.concat([large.subarray(0, 1000), large.subarray(1001)]).toString('base64'), /the replay is damaged/],
  ];
  for (const [base64, says] of refusals) {
    const answer = await replayInPage(page, base64);
    assert.equal(typeof answer, 'object');
    assert.match(String(answer.error), says, JSON.stringify(answer).slice(0, 200));
  }
  const played = await replayInPage(page, large.toString('base64'));
  assert.equal(played.error, undefined, played.error);
  assert.equal(played.same, true, JSON.stringify(played));

  // The replay's level is not the game's: Continue opens level 1, the only one open.
  const start = await (await page.$('#start')).boundingBox();
  await page.touchscreen.tap(start.x + start.width / 2, start.y + start.height / 2);
  for (const name of ['TitleNotice', 'ContinueButton']) {
    let r = null;
    for (let tries = 0; !r && tries < 400; ++tries) {
      r = await page.evaluate((n) => window.korvane.rect(n), name);
      if (!r) await page.waitForTimeout(50);
    }
    assert.ok(r, `${name} was not shown`);
    await page.touchscreen.tap(r.x + r.width / 2, r.y + r.height / 2);
  }
  for (let tries = 0; (await page.evaluate(() => window.korvane.status())).scene !== 'Battle' && tries < 400; ++tries) await page.waitForTimeout(50);
  let level = [];
  for (let tries = 0; !level.length && tries < 400; ++tries) {
    level = await page.evaluate(() => window.korvane.dump('levelText'));
    if (!level.length) await page.waitForTimeout(50);
  }
  assert.equal(level[0]?.components?.Text?.text, 'Level 1');
  assert.deepEqual(errors, []);
  await context.close();
});

test('a link carrying a daily battle\'s code is verified in the page before the game starts', async () => {
  // The day's battle left to the enemy: its castle falls within a minute.
  writeFileSync(join(work, 'daily.scn'), ['store set level 20', 'store set Tutorial 1', 'scene load Menu', 'frames 2',
    'call Notice Complete on TitleNotice', 'call Menu ToLevelSelect', 'frames 2', 'call EndlessChoice Play 2', 'seconds 62', ''].join('\n'));
  execFileSync(sim, ['--settings', join(work, 'daily.txt'), '--record', join(work, 'daily.kvr'), join(work, 'daily.scn')], {stdio: ['ignore', 'ignore', 'pipe']});
  const code = readFileSync(join(work, 'daily.kvd'), 'utf8').trim();
  const headless = JSON.parse(execFileSync(sim, ['replay', join(work, 'daily.kvd')], {encoding: 'utf8'}));
  assert.equal(headless.verified, true, JSON.stringify(headless));

  const context = await site.browser.newContext({viewport: {width: 844, height: 390}, isMobile: true, hasTouch: true});
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(`${site.origin}/#daily=${code}`);
  await page.waitForSelector('#start.ready', {timeout: 30000});
  const verdict = await page.textContent('#daily-verdict');
  assert.equal(verdict, headless.message);
  assert.match(verdict, /^Verified: wave 0 on \d{4}-\d\d-\d\d$/);
  assert.equal(await page.evaluate(() => localStorage.getItem('korvane/dailyverified')), '1');

  // A forged or damaged code is refused with the reason, and the page goes on.
  const damaged = code.slice(0, 40) + (code[40] === 'A' ? 'B' : 'A') + code.slice(41);
  const refusals = [[damaged, /^Refused: the code is damaged: /], ['KVR2', /^Refused: this is not a daily battle's code/]];
  for (const [text, says] of refusals)
    assert.match((await page.evaluate((c) => window.korvane.checkDaily(c), text)).message, says);
  assert.equal((await page.evaluate(() => window.korvane.status())).started, false);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a daily battle played in the page offers its link at the end, and the link is verified', async () => {
  const context = await site.browser.newContext({viewport: {width: 844, height: 390}, isMobile: true, hasTouch: true});
  // The campaign won, the tutorial read, the battle at 2x: the day's battle left to the enemy.
  await context.addInitScript(() => {
    if (localStorage.getItem('korvane/level')) return;
    localStorage.setItem('korvane/level', '20');
    localStorage.setItem('korvane/Tutorial', '1');
    localStorage.setItem('korvane/gameSpeed', '2');
  });
  const {page, errors} = await openPage(context);
  const tap = async (name) => {
    let r = null;
    for (let tries = 0; !r && tries < 400; ++tries) {
      r = await page.evaluate((n) => window.korvane.rect(n), name);
      if (!r) await page.waitForTimeout(50);
    }
    assert.ok(r, `${name} was not shown`);
    await page.touchscreen.tap(r.x + r.width / 2, r.y + r.height / 2);
  };
  const start = await (await page.$('#start')).boundingBox();
  await page.touchscreen.tap(start.x + start.width / 2, start.y + start.height / 2);
  for (const name of ['TitleNotice', 'PlayButton', 'DailyButton']) await tap(name);
  await page.waitForSelector('#daily-link.offered', {timeout: 120000});
  const href = await page.getAttribute('#daily-link', 'href');
  const code = await page.evaluate(() => localStorage.getItem('korvane-replay/last-daily'));
  assert.ok(code && code.startsWith('KVD'), String(code).slice(0, 40));
  assert.equal(href, `${site.origin}/#daily=${code}`);
  await page.close();

  const opened = await openPage(context);
  await opened.page.goto(href);
  await opened.page.reload();
  await opened.page.waitForSelector('#start.ready', {timeout: 30000});
  assert.match(await opened.page.textContent('#daily-verdict'), /^Verified: wave 0 on \d{4}-\d\d-\d\d$/);
  assert.deepEqual([...errors, ...opened.errors], []);
  await context.close();
});
