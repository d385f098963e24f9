// The options for the archive and for older programs in the page: a site header from the form
// (options.header), increment records in hundredths (options.precision) and sample depths of
// index records (options.depth), through window.ringfold.convert and through the page's own
// fields. The expected bytes are worked out by hand from the record layouts: the header's fields
// by their columns, values at the factor 100 with the stop value 999, the depth of each index
// pair in its 3 columns, CR LF after every record. Each case also gives what the native command
// line gives for the same options and header file.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  chooseTable, downloaded, openPageWithDownloads, setField, tableFile, waitForReport,
} from './browser.mjs';
import { runNative } from './cases.mjs';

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

const usage = '\nUsage: ringfold [OPTIONS] TABLE...\nRun with --help for more information.';
const base = { name: 'site.txt', format: 'rwl', pad: '-99.999', columns: null, scale: '1', shift: false };

// Two years of one series.
const twoYears = 'Year\tX\n1967\t1.5\n1968\t0.25\n';

// Every field given, each shorter than its columns.
const fullHeader = {
  'site-id': 'AB12',
  'site-name': 'Page Site',
  'species-code': 'PISY',
  country: 'Sweden',
  species: 'Pinus sylvestris',
  elevation: '250M',
  'lat-long': '6512-01830',
  investigators: 'A. Page',
  completed: '20261219',
};

// Record 1: AB12 in 1-6, the record number 1 in 8, the site name in 10-61 (9 characters and 43
// blanks), PISY in 62-65. Record 2: Sweden in 10-22 (6 and 7 blanks), the species in 23-40 (16
// and 2), 250M in 41-45 (4 and 1), the blanks of 46-47, the lat-long in 48-57, the blanks of
// 58-67, the series' years 1967 in 68-71 and 1968 in 73-76. Record 3: the investigators in 10-72
// (7 characters and 56 blanks), the date in 73-80.
const fullHeaderRecords =
  'AB12   1 Page Site' + ' '.repeat(43) + 'PISY\r\n' +
  'AB12   2 Sweden' + ' '.repeat(7) + 'Pinus sylvestris' + ' '.repeat(2) + '250M' + ' '.repeat(1) +
  '  6512-01830' + ' '.repeat(10) + '1967 1968\r\n' +
  'AB12   3 A. Page' + ' '.repeat(56) + '20261219\r\n';

// 1.5 and 0.25 in hundredths are 150 and 25, then the stop value 999.
const twoYearsHundredths = 'X       1967   150    25   999\r\n';
// In thousandths: 1500 and 250, the stop value -9999.
const twoYearsThousandths = 'X       1967  1500   250 -9999\r\n';

// Index records: 10 pairs from the decade's first year, a 4-column value (times 1000) and a
// 3-column depth each, the filler 9990 with depth 0 in the years without a value. AB has its
// depths in AB.n: 0.95 with 4 in 1969 (pair 10), 1.2 with 12 in 1970 (pair 1); CD has no depth
// column: depth 1, 1.1 in 1969, and since its last value fills its record's last pair, a record
// of fillers follows.
const depthTable = 'Year\tAB\tAB.n\tCD\n1969\t0.95\t4\t1.1\n1970\t1.2\t12\t-99.999\n';
const filler = '9990  0';
const depthRecords =
  'AB    1969' + filler.repeat(9) + ' 950  4\r\n' +
  'AB    1970' + '1200 12' + filler.repeat(9) + '\r\n' +
  'CD    1969' + filler.repeat(9) + '1100  1\r\n' +
  'CD    1970' + filler.repeat(10) + '\r\n';

// The page's convert() on `text`, its output back as a string of bytes (latin1).
async function pageConvert(text, options) {
  const result = await page.evaluate(async (table, given) => {
    const { status, report, output } = await window.ringfold.convert(new TextEncoder().encode(table), given);
    return { status, report, output: output ? String.fromCharCode(...output) : null };
  }, text, options);
  return result;
}

const cases = [
  {
    label: 'a header with every field, in hundredths',
    table: twoYears,
    options: { header: fullHeader, precision: '0.01' },
    status: 0,
    report: 'site.txt: 1 series, 1967-1968 -> site.txt_dec',
    output: fullHeaderRecords + twoYearsHundredths,
  },
  {
    label: 'fields left out leave their columns blank; the years end record 2',
    table: twoYears,
    options: { header: { 'site-id': 'AB', investigators: 'Reader' } },
    status: 0,
    report: 'site.txt: 1 series, 1967-1968 -> site.txt_dec',
    output: 'AB     1\r\n' + 'AB     2' + ' '.repeat(59) + '1967 1968\r\n' + 'AB     3 Reader\r\n' +
      twoYearsThousandths,
  },
  {
    label: 'thousandths given as the precision',
    table: twoYears,
    options: { precision: '0.001' },
    status: 0,
    report: 'site.txt: 1 series, 1967-1968 -> site.txt_dec',
    output: twoYearsThousandths,
  },
  {
    label: 'a table named header.txt keeps its bytes beside the header file',
    table: twoYears,
    options: { name: 'header.txt', header: { 'site-id': 'AB' } },
    status: 0,
    report: 'header.txt: 1 series, 1967-1968 -> header.txt_dec',
    output: 'AB     1\r\n' + 'AB     2' + ' '.repeat(59) + '1967 1968\r\n' + 'AB     3\r\n' +
      twoYearsThousandths,
    noNative: true,  // the native run's header file would take the table's name
  },
  {
    label: 'sample depths for one chronology, depth 1 for the other',
    table: depthTable,
    options: { format: 'crn', depth: true },
    status: 0,
    report: 'site.txt: 2 series, 1969-1970 -> site.txt_dec',
    output: depthRecords,
  },
  {
    label: 'a header field longer than its columns',
    table: twoYears,
    options: { header: { 'site-id': 'AB', 'site-name': 'x'.repeat(53) } },
    status: 2,
    report: '--header: header.txt, line 2: site-name has 53 characters, more than its 52 columns 10-61' + usage,
  },
  {
    label: 'a header field beyond ASCII',
    table: twoYears,
    options: { header: { 'site-id': 'AB', country: '\u00d6sterreich' } },
    status: 2,
    report: '--header: header.txt, line 2: country holds a character that is not printable ASCII' + usage,
  },
  {
    label: 'a line feed in a header field: no line of its own',
    table: twoYears,
    options: { header: { 'site-id': 'AB', 'site-name': 'Sheep\nspecies: PILO' } },
    status: 2,
    report: '--header: header.txt, line 2: site-name holds a character that is not printable ASCII' + usage,
  },
  {
    label: 'a line feed at the end of a header field',
    table: twoYears,
    options: { header: { 'site-id': 'AB\n' } },
    status: 2,
    report: '--header: header.txt, line 1: site-id holds a character that is not printable ASCII' + usage,
  },
  {
    label: 'header fields without the site id',
    table: twoYears,
    options: { header: { 'site-name': 'Sheep' } },
    status: 2,
    report: '--header: header.txt: no line gives site-id' + usage,
  },
  {
    label: 'the header file beside a table named header.txt',
    table: twoYears,
    options: { name: 'header.txt', header: { 'site-name': 'Sheep' } },
    status: 2,
    report: '--header: header-2.txt: no line gives site-id' + usage,
    noNative: true,
  },
  {
    label: 'a precision for index records',
    table: depthTable,
    options: { format: 'crn', precision: '0.01' },
    status: 2,
    report: '--precision: index records are always in thousandths' + usage,
  },
  {
    label: 'sample depths for increment records',
    table: depthTable,
    options: { depth: true },
    status: 2,
    report: '--depth: sample depths belong to index records (-f crn)' + usage,
  },
];

describe('the archive options through window.ringfold.convert', () => {
  for (const item of cases) {
    test(item.label, async () => {
      const options = { ...base, ...item.options };
      const got = await pageConvert(item.table, options);
      assert.equal(got.status, item.status, got.report);
      assert.equal(got.report, item.report);
      assert.equal(got.output, item.status === 0 ? item.output : null);
      if (!item.noNative) {
        const native = runNative(options, Buffer.from(item.table, 'utf8'));
        assert.equal(native.status, item.status, 'the command line: ' + native.report);
        assert.equal(native.report, item.report, 'the command line\'s report');
        if (item.status === 0) assert.equal(native.output.toString('latin1'), item.output);
      }
    });
  }
});

// ---- the page's own fields -------------------------------------------------------------------

async function setHeader(header) {
  for (const key of Object.keys(fullHeader)) await setField(page, '#header-' + key, header[key] || '');
}

async function convertByButton() {
  await page.click('#convert');
  return waitForReport(page);
}

describe('the archive options in the page', () => {
  test('every field of the form has its label', async () => {
    const unlabelled = await page.$$eval('#options input, #options select',
      (fields) => fields.filter((field) => field.labels.length === 0).map((field) => field.id));
    assert.deepEqual(unlabelled, []);
    const ids = await page.$$eval('#header-form input', (fields) => fields.map((field) => field.id));
    assert.deepEqual(ids, Object.keys(fullHeader).map((key) => 'header-' + key));
  });

  test('the header form and hundredths: the downloaded file', async () => {
    await chooseTable(page, tableFile('site.txt', twoYears));
    await page.click('#header-form summary');  // opened from the keyboard or the mouse alike
    await setHeader(fullHeader);
    await page.select('#precision', '0.01');
    const report = await convertByButton();
    assert.equal(report.kind, 'report converted');
    assert.equal(report.text, 'site.txt: 1 series, 1967-1968 -> site.txt_dec');
    await page.click('#download');
    assert.equal((await downloaded(downloads, 'site.txt_dec')).toString('latin1'), fullHeaderRecords + twoYearsHundredths);
  });

  test('header fields without the site id: the words, the site id field marked', async () => {
    await setHeader({ 'site-name': 'Sheep' });
    await page.select('#precision', '0.001');
    const report = await convertByButton();
    assert.equal(report.kind, 'report refused');
    assert.equal(report.text, '--header: header.txt: no line gives site-id' + usage);
    assert.equal(await page.$eval('#header-site-id', (e) => e.getAttribute('aria-invalid')), 'true');
    assert.equal(await page.$eval('#download', (e) => e.hidden), true);
  });

  test('a field too long: its field marked; empty fields give no header', async () => {
    await setHeader({ 'site-id': 'AB', completed: '2026-12-19' });
    let report = await convertByButton();
    assert.equal(report.text,
      '--header: header.txt, line 2: completed has 10 characters, more than its 8 columns 73-80' + usage);
    assert.equal(await page.$eval('#header-completed', (e) => e.getAttribute('aria-invalid')), 'true');
    assert.equal(await page.$eval('#header-site-id', (e) => e.hasAttribute('aria-invalid')), false);
    await setHeader({});
    report = await convertByButton();
    assert.equal(report.kind, 'report converted');
    await page.click('#download');
    assert.equal((await downloaded(downloads, 'site.txt_dec')).toString('latin1'), twoYearsThousandths);
  });

  test('depths for increment records, and with index records the downloaded file', async () => {
    await chooseTable(page, tableFile('depths.txt', depthTable));
    await page.click('#depth');
    let report = await convertByButton();
    assert.equal(report.text, '--depth: sample depths belong to index records (-f crn)' + usage);
    assert.equal(await page.$eval('#depth', (e) => e.getAttribute('aria-invalid')), 'true');
    await page.select('#format', 'crn');
    // The depth column is no series of its own: two bars.
    await page.waitForFunction(() => document.querySelectorAll('#spans svg rect.bar').length === 2);
    report = await convertByButton();
    assert.equal(report.text, 'depths.txt: 2 series, 1969-1970 -> depths.txt_dec');
    await page.click('#download');
    assert.equal((await downloaded(downloads, 'depths.txt_dec')).toString('latin1'), depthRecords);
  });

  test('a precision for index records', async () => {
    await page.select('#precision', '0.01');
    const report = await convertByButton();
    assert.equal(report.text, '--precision: index records are always in thousandths' + usage);
    assert.equal(await page.$eval('#precision', (e) => e.getAttribute('aria-invalid')), 'true');
  });

  test('the page met no error and fetched nothing', () => {
    assert.deepEqual(problems, []);
  });
});
