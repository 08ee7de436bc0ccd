// How wide a text's edges are on a ratio-3 phone (tests/web/site.mjs's phone): the battle HUD's
// "Level 1" plate, screenshot at the device's pixels, each row and column of it scanned for
// edges that swing from the plate's dark to the glyphs' light (or back) within 12 pixels; an
// edge's width is its 10 %-90 % rise in device pixels, interpolated between pixels. Prints the
// median and the 90th percentile; the goal is a 90th percentile no wider than 2 device pixels.
// Build the site first (scripts/build-web.sh); run: node bench/web/text_edge.mjs [crop.png]
// (a crop round the plate is written to crop.png when named).
import {writeFileSync} from 'node:fs';
import {launchChromium, phone, serveSite} from '../../tests/web/site.mjs';
import {intoFirstBattle, openAndStart, rect} from '../../tests/web/page.mjs';

const save = process.argv[2];
const {server, origin} = await serveSite();
const browser = await launchChromium();
const context = await browser.newContext(phone);
const page = await context.newPage();
await page.addInitScript(() => localStorage.setItem('korvane/Tutorial', '1'));
await openAndStart(page, origin);
await intoFirstBattle(page);
await page.waitForTimeout(1500);
const r = await rect(page, 'levelText');
const png = await page.screenshot({clip: {x: r.x, y: r.y, width: r.width, height: r.height}});
if (save) writeFileSync(save, await page.screenshot({clip: {x: r.x - 40, y: r.y - 12, width: r.width + 80, height: r.height + 24}}));

const widths = await page.evaluate(async (data) => {
  const image = await createImageBitmap(await (await fetch('data:image/png;base64,' + data)).blob());
  const canvas = new OffscreenCanvas(image.width, image.height);
  const context = canvas.getContext('2d');
  context.drawImage(image, 0, 0);
  const {width, height, data: rgba} = context.getImageData(0, 0, image.width, image.height);
  const light = new Float32Array(width * height);
  for (let i = 0; i < light.length; ++i) light[i] = 0.299 * rgba[i * 4] + 0.587 * rgba[i * 4 + 1] + 0.114 * rgba[i * 4 + 2];
  const sorted = Float32Array.from(light).sort();
  const dark = sorted[Math.floor(sorted.length * 0.05)], bright = sorted[Math.floor(sorted.length * 0.98)];
  const low = dark + 0.1 * (bright - dark), high = dark + 0.9 * (bright - dark);
  // Where a line of pixels crosses a level between pixels `from` and `to`, interpolated.
  const cross = (at, from, to, level) => {
    for (let i = from; i < to; ++i) {
      const a = at(i), b = at(i + 1);
      if ((a - level) * (b - level) <= 0 && a !== b) return i + (level - a) / (b - a);
    }
    return to;
  };
  const out = [];
  // One line of pixels: every run from at most `low` to at least `high` (or back) within 12.
  const scan = (at, count) => {
    let lastLow = -1, lastHigh = -1;
    for (let i = 0; i < count; ++i) {
      const v = at(i);
      if (v <= low) {
        if (lastHigh >= 0 && i - lastHigh <= 12) out.push(Math.abs(cross(at, lastHigh, i, high) - cross(at, lastHigh, i, low)));
        lastLow = i;
        lastHigh = -1;
      } else if (v >= high) {
        if (lastLow >= 0 && i - lastLow <= 12) out.push(Math.abs(cross(at, lastLow, i, high) - cross(at, lastLow, i, low)));
        lastHigh = i;
        lastLow = -1;
      }
    }
  };
  for (let y = 0; y < height; ++y) scan((i) => light[y * width + i], width);
  for (let x = 0; x < width; ++x) scan((i) => light[i * width + x], height);
  return out;
}, png.toString('base64'));

widths.sort((a, b) => a - b);
const at = (f) => widths[Math.min(widths.length - 1, Math.floor(widths.length * f))];
const buffers = await page.evaluate(() => ['canvas', 'ui'].map((id) => {
  const c = document.getElementById(id);
  return c ? `${id} ${c.width}x${c.height}` : '';
}).filter(Boolean).join(', '));
console.log(`text edge at device pixel ratio 3: median ${at(0.5).toFixed(2)} device px, ` +
            `90th percentile ${at(0.9).toFixed(2)} (goal at most 2; ${widths.length} edges; buffers: ${buffers})`);
await browser.close();
server.close();
