// The browser test: the web build in Debian's chromium, headless, as a phone held sideways
// (844x390, touch, mobile). It plays from the first tap into a battle with touch alone, deploys
// a unit by dragging its icon with touch events, and checks the saved progress after a reload;
// a progress code comes in through the page's prompt and an erase is taken back; presses land
// alike at every device pixel ratio.
// Run by tests/web/run.sh, which builds the site first.
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {launchChromium, serveSite} from './site.mjs';
import {coloursShown, dump, intoFirstBattle, openAndStart, rect, status, tapElement, touchDrag, unitsInBattle, waitFor} from './page.mjs';

let server, browser, origin;

before(async () => {
  ({server, origin} = await serveSite());
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  server?.close();
});

test('a phone plays from the first tap into a battle with touch, and keeps its progress', async (t) => {
  const context = await browser.newContext({viewport: {width: 844, height: 390}, deviceScaleFactor: 2, isMobile: true, hasTouch: true});
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));

  await t.test('the first tap unlocks the sound and starts the menu at the phone\'s shape', async () => {
    await openAndStart(page, origin);
    assert.equal(await page.evaluate(() => Module.korvaneAudioContext.state), 'running');
    const s = await status(page);
    assert.deepEqual(s.screen, [1558, 720], 'a 844x390 screen is the reference screen widened');
    const canvas = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    assert.deepEqual(canvas, [844, 390], 'the world draws no finer than the half-size pictures carry');
    const ui = await page.evaluate(() => [document.getElementById('ui').width, document.getElementById('ui').height]);
    assert.deepEqual(ui, [1688, 780], 'the UI draws at the device\'s pixels');
  });

  await t.test('taps lead through the menu into a battle, whose tutorial closes', async () => {
    await intoFirstBattle(page);
    await tapElement(page, 'TutorialNext');
    await tapElement(page, 'TutorialSkip');
    await waitFor(page, 'the tutorial to close', async () => !(await rect(page, 'TutorialSkip')));
    assert.equal(await page.evaluate(() => localStorage.getItem('korvane/Tutorial')), '1', 'written at once');
  });

  await t.test('an icon dragged onto the field with a finger deploys a unit', async () => {
    assert.equal(await unitsInBattle(page), 0);
    // Units are deployed once the countdown before the first wave is over.
    await waitFor(page, 'the countdown to end', async () => !(await dump(page, 'countDownDisc'))[0].activeInHierarchy);
    const icon = await rect(page, 'slot3');
    const canvas = await page.locator('#canvas').boundingBox();
    await touchDrag(page, {x: icon.x + icon.width / 2, y: icon.y + icon.height / 2},
                    {x: canvas.width * 0.5, y: canvas.height * 0.5});
    await waitFor(page, 'the unit to be deployed', async () => (await unitsInBattle(page)) === 1, 5);
  });

  await t.test('the canvas shows the battle', async () => {
    assert.ok(await coloursShown(page) > 50, 'a drawn battle has many colours');
  });

  await t.test('a reload keeps the progress, and a damaged entry is kept aside once', async () => {
    await page.evaluate(() => localStorage.setItem('korvane/coin', 'twelve'));
    await openAndStart(page, origin);
    const keys = await page.evaluate(() => Object.keys(localStorage).sort());
    assert.ok(!keys.includes('korvane/coin'), 'the damaged entry moves');
    const aside = keys.filter((k) => k.startsWith('korvane-damaged/coin/'));
    assert.equal(aside.length, 1);
    assert.equal(await page.evaluate((k) => localStorage.getItem(k), aside[0]), 'twelve');
    const log = (await status(page)).log.filter((line) => line.includes('korvane/coin'));
    assert.equal(log.length, 1, log.join('\n'));
    await intoFirstBattle(page);
    await page.waitForTimeout(300);
    assert.equal(await rect(page, 'TutorialNext'), null, 'the tutorial was seen before the reload');
  });

  assert.deepEqual(errors, []);
  await context.close();
});

// A code made by the desktop's runner (coin 777, hero0 1, "a b" -3): the wasm build reads what
// the native one writes.
const kCode = '1A00K-H6000-00031-3H6G2-J657Z-AB';
const textOf = async (page, name) => (await dump(page, name))[0].components.Text.text;
const stored = (page) => page.evaluate(() => Object.fromEntries(Object.keys(localStorage).filter((k) => k.startsWith('korvane')).map((k) => [k, localStorage.getItem(k)])));

test('progress comes in as a code through the prompt, and an erase is taken back', async () => {
  const context = await browser.newContext({viewport: {width: 844, height: 390}, isMobile: true, hasTouch: true});
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await openAndStart(page, origin);
  await tapElement(page, 'TitleNotice');
  await tapElement(page, 'CreditsButton');

  // The prompt's answer, pasted in small letters with spaces, is read at once and asked about.
  page.once('dialog', (d) => d.accept(kCode.toLowerCase().replaceAll('-', ' ')));
  await tapElement(page, 'ImportProgressButton');
  await waitFor(page, 'the question', async () => (await textOf(page, 'ProgressMessage')).startsWith('This code'));
  assert.equal(await textOf(page, 'ProgressMessage'), 'This code opens level 1 and holds 777 coins.');
  assert.deepEqual(await stored(page), {}, 'nothing changes before the confirmation');
  await tapElement(page, 'ProgressConfirm');
  await waitFor(page, 'the import', async () => (await stored(page))['korvane/coin'] === '777');
  assert.deepEqual(await stored(page), {'korvane/a%20b': '-3', 'korvane/coin': '777', 'korvane/hero0': '1'});

  // The menu was built again, at its main screen (the title shows at the start only): the D key
  // erases, and the copy kept aside brings it all back.
  await tapElement(page, 'CreditsButton');
  await page.keyboard.press('KeyD');
  await waitFor(page, 'the erase', async () => !(await stored(page))['korvane/coin']);
  assert.deepEqual(Object.keys(await stored(page)), ['korvane-erased']);
  await tapElement(page, 'RestoreProgressButton');
  await tapElement(page, 'ProgressConfirm');
  await waitFor(page, 'the restore', async () => (await stored(page))['korvane/coin'] === '777');
  assert.deepEqual(await stored(page), {'korvane/a%20b': '-3', 'korvane/coin': '777', 'korvane/hero0': '1'});

  await tapElement(page, 'CreditsButton');
  await tapElement(page, 'ExportProgressButton');
  await waitFor(page, 'the code to be shown', async () => (await textOf(page, 'ProgressCode')) !== '');
  assert.equal(await textOf(page, 'ProgressCode'), kCode, 'the same code out as went in');
  assert.deepEqual(errors, []);
  await context.close();
});

test('held upright, a phone is asked to turn and the game waits', async () => {
  const context = await browser.newContext({viewport: {width: 390, height: 844}, isMobile: true, hasTouch: true});
  const page = await context.newPage();
  await page.goto(origin + '/');
  await page.waitForSelector('#start.ready', {timeout: 30000});
  assert.ok(await page.isVisible('#turn'));
  assert.equal(await page.evaluate(() => Module.korvaneCovered()), true);
  await context.close();
});

// The UI is drawn at the device's pixels and the world at its pictures' detail, but a press is
// mapped through neither: at every ratio a control sits at the same CSS rectangle, a press
// just inside its corner presses it and one just outside does not, by touch and by mouse.
test('presses land where they did at device pixel ratios 1, 2 and 3', async () => {
  const rects = [];
  for (const ratio of [1, 2, 3]) {
    const context = await browser.newContext({viewport: {width: 844, height: 390}, deviceScaleFactor: ratio, isMobile: true, hasTouch: true});
    const page = await context.newPage();
    await openAndStart(page, origin);
    await tapElement(page, 'TitleNotice');
    const play = await waitFor(page, 'the Play button', () => rect(page, 'PlayButton'));
    rects.push(play);
    const mapShown = async () => !!(await rect(page, 'Marker0'));
    await page.touchscreen.tap(play.x + play.width + 3, play.y + play.height / 2);
    await page.mouse.click(play.x - 3, play.y + play.height / 2);
    await page.waitForTimeout(300);
    assert.equal(await mapShown(), false, `ratio ${ratio}: presses beside the button miss it`);
    await page.touchscreen.tap(play.x + play.width - 3, play.y + play.height - 3);
    await waitFor(page, `ratio ${ratio}: the map, by a tap inside the corner`, mapShown, 5);
    await context.close();
  }
  for (const r of rects.slice(1))
    for (const key of ['x', 'y', 'width', 'height']) assert.ok(Math.abs(r[key] - rects[0][key]) < 0.5, `${key}: ${r[key]} against ${rects[0][key]}`);
});
