// The page itself, as a user works it: a table chosen in the file chooser, the fields, the
// Convert button (or Enter), the report, and the file downloaded through the download link,
// compared byte for byte with the native command line's. Then the page's screenshot after a
// real table's conversion, and its layout at 1280x800 and at 200% zoom.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  chooseTable, downloaded, openPageWithDownloads, pagePath, repository, setField, tableFile,
  waitForReport,
} from './browser.mjs';
import { runNative } from './cases.mjs';

const realColumns = path.join(repository, 'tests', 'data', 'real', 'columns');
const screenshotPath = path.join(path.dirname(pagePath), 'screenshot.png');

let page;
let problems;
let downloads;
let close;

before(async () => {
  ({ page, problems, downloads, close } = await openPageWithDownloads());
});

after(async () => {
  if (close) await close();
});

function noHorizontalScrolling() {
  return page.evaluate(() => document.documentElement.scrollWidth <= document.documentElement.clientWidth);
}

describe('the page', () => {
  test('increment records of a real table: chooser, fields, Convert, download; the screenshot', async () => {
    const name = 'wa082.txt';
    const bytes = fs.readFileSync(path.join(realColumns, name));
    await chooseTable(page, tableFile(name, bytes));
    assert.match(await page.$eval('#table-columns', (e) => e.textContent), /^24 columns: Year, /);
    assert.equal(await page.$eval('#shift-field', (e) => e.hidden), true, 'no negative values: no question');
    await page.select('#format', 'rwl');
    await setField(page, '#pad', '-99.999');
    await setField(page, '#scale', '1');
    await page.click('#convert');
    const report = await waitForReport(page);
    const native = runNative({ name, format: 'rwl', pad: '-99.999', columns: null, scale: '1', shift: false }, bytes);
    assert.equal(native.status, 0);
    assert.equal(report.text, native.report);
    assert.equal(await page.$eval('#download', (e) => e.getAttribute('download')), name + '_dec');
    await page.click('#download');
    assert.ok((await downloaded(downloads, name + '_dec')).equals(native.output), 'the downloaded file');
    // Every series drawn as a bar, with its identifier.
    assert.equal(await page.$$eval('#spans svg rect.bar', (bars) => bars.length), 23);
    assert.ok(await noHorizontalScrolling(), 'no sideways scrolling at 1280x800');
    await page.screenshot({ path: screenshotPath, fullPage: true });
  });

  test('index records by the keyboard alone: Enter converts, Enter on the link downloads', async () => {
    const name = 'Tucson3.txt';
    const bytes = fs.readFileSync(path.join(realColumns, name));
    await chooseTable(page, tableFile(name, bytes));
    await page.focus('#format');
    await page.keyboard.press('ArrowDown');  // the second choice: index records
    assert.equal(await page.$eval('#format', (e) => e.value), 'crn');
    await page.focus('#pad');
    await page.keyboard.press('Enter');
    const report = await waitForReport(page);
    const native = runNative({ name, format: 'crn', pad: '-99.999', columns: null, scale: '1', shift: false }, bytes);
    assert.equal(native.status, 0);
    assert.equal(report.text, native.report);
    await page.focus('#download');
    await page.keyboard.press('Enter');
    assert.ok((await downloaded(downloads, name + '_dec')).equals(native.output), 'the downloaded file');
  });

  test('a refusal: the command line\'s words, the line and column marked, nothing to download', async () => {
    const name = 'site.txt';
    const bytes = Buffer.from('Year\tA\tB\n1990\t1.5\t2\n1991\tx\t2\n1992\t1\t2\n');
    await chooseTable(page, tableFile(name, bytes));
    await page.click('#convert');
    const report = await waitForReport(page);
    const native = runNative({ name, format: 'rwl', pad: '-99.999', columns: null, scale: '1', shift: false }, bytes);
    assert.equal(native.status, 1);
    assert.equal(report.kind, 'report refused');
    assert.equal(report.text, native.report);
    assert.equal(await page.$eval('#report mark', (e) => e.textContent), 'line 3, column 2');
    assert.equal(await page.$eval('#refusal-line mark', (e) => e.textContent), 'x');
    assert.equal(await page.$eval('#download', (e) => e.hidden), true);
  });

  test('negative values: the shift is asked', async () => {
    await chooseTable(page, tableFile('n.txt', 'Year\tA\n2000\t-1.5\n2001\t2\n'));
    assert.equal(await page.$eval('#shift-field', (e) => e.hidden), false);
  });

  test('at 200% zoom the page keeps to the window', async () => {
    await page.setViewport({ width: 640, height: 400, deviceScaleFactor: 2 });
    assert.ok(await noHorizontalScrolling(), 'no sideways scrolling at 200%');
    await page.setViewport({ width: 1280, height: 800 });
  });

  test('the page met no error and fetched nothing', () => {
    assert.deepEqual(problems, []);
  });
});
