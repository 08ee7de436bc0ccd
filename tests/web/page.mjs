// The browser tests' ways of playing the page: its own status queries (window.korvane), waits,
// taps and drags with touch, and reading back what the canvas shows.
import assert from 'node:assert/strict';

export const status = (page) => page.evaluate(() => window.korvane.status());
export const dump = (page, filter) => page.evaluate((f) => window.korvane.dump(f), filter);
export const rect = (page, name) => page.evaluate((n) => window.korvane.rect(n), name);

export async function waitFor(page, what, check, seconds = 20) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) assert.fail(`timed out waiting for ${what}; status ${JSON.stringify(await status(page).catch(() => null))}`);
    await page.waitForTimeout(50);
  }
}

export async function tapElement(page, name) {
  const r = await waitFor(page, `${name} to be shown`, () => rect(page, name));
  await page.touchscreen.tap(r.x + r.width / 2, r.y + r.height / 2);
}

// A finger held down on `from`, moved in steps and lifted on `to`, as touch events.
export async function touchDrag(page, from, to, steps = 12) {
  const cdp = await page.context().newCDPSession(page);
  const touch = (type, p) => cdp.send('Input.dispatchTouchEvent', {type, touchPoints: p ? [{x: p.x, y: p.y, id: 1}] : []});
  await touch('touchStart', from);
  for (let i = 1; i <= steps; ++i) {
    await touch('touchMove', {x: from.x + ((to.x - from.x) * i) / steps, y: from.y + ((to.y - from.y) * i) / steps});
    await page.waitForTimeout(20);
  }
  await touch('touchEnd');
  await cdp.detach();
}

export async function openAndStart(page, origin) {
  await page.goto(origin + '/');
  await page.waitForSelector('#start.ready', {timeout: 30000});
  const start = await page.$('#start');
  const box = await start.boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  await waitFor(page, 'the menu', async () => (await status(page)).scene === 'Menu');
}

// Into the battle of the level at `index` (0-based) from the title, through its marker: the map
// opens with the newest open level in view.
export async function intoBattle(page, index) {
  await tapElement(page, 'TitleNotice');
  await tapElement(page, 'PlayButton');
  await tapElement(page, `Marker${index}`);
  await tapElement(page, 'BattleButton');
  await waitFor(page, 'the battle', async () => (await status(page)).scene === 'Battle');
}

export const intoFirstBattle = (page) => intoBattle(page, 0);

export const unitsInBattle = async (page) => (await dump(page, 'GameManager'))[0].behaviours.GameManager.unitInBattle;

// Distinct colours in a screenshot of the canvas, read back through the page's own decoder.
export async function coloursShown(page) {
  const png = (await page.locator('#canvas').screenshot()).toString('base64');
  return page.evaluate(async (data) => {
    const image = await createImageBitmap(await (await fetch('data:image/png;base64,' + data)).blob());
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const pixels = context.getImageData(0, 0, image.width, image.height).data;
    const seen = new Set();
    for (let i = 0; i < pixels.length; i += 4 * 97) seen.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
    return seen.size;
  }, png);
}

// The colours ([r, g, b]) of the page's screenshot at CSS points.
export async function pixelsAt(page, points) {
  const png = (await page.screenshot()).toString('base64');
  return page.evaluate(async ({data, points}) => {
    const image = await createImageBitmap(await (await fetch('data:image/png;base64,' + data)).blob());
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const scale = image.width / window.innerWidth;
    return points.map((p) => Array.from(context.getImageData(Math.floor(p.x * scale), Math.floor(p.y * scale), 1, 1).data.slice(0, 3)));
  }, {data: png, points});
}

// The browser's animation frames per second over a span of `ms`, as the benchmarks count them.
export const framesPerSecond = (page, ms = 2000) => page.evaluate((span) => new Promise((done) => {
  let frames = 0;
  const start = performance.now();
  const count = (now) => {
    ++frames;
    if (now - start < span) requestAnimationFrame(count);
    else done((frames * 1000) / (now - start));
  };
  requestAnimationFrame(count);
}), ms);
