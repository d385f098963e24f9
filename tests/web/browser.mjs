// Debian's chromium, headless, driven by puppeteer-core (no browser of puppeteer's own), with
// ringfold.html opened from disk.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

export const repository = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
export const pagePath = process.env.RINGFOLD_PAGE || path.join(repository, 'build', 'web', 'ringfold.html');
export const nativeProgram =
  process.env.RINGFOLD_NATIVE || path.join(repository, 'build', 'default', 'ringfold');

// Debian's chromium: the program itself, since its launcher script /usr/bin/chromium adds the
// packaged extensions and takes half a minute more to start.
function chromiumProgram() {
  if (process.env.RINGFOLD_CHROMIUM) return process.env.RINGFOLD_CHROMIUM;
  for (const candidate of ['/usr/lib/chromium/chromium', '/usr/bin/chromium']) {
    if (fs.existsSync(candidate)) return candidate;
  }
  throw new Error('no chromium: install Debian\'s chromium package');
}

export async function launchBrowser() {
  const args = ['--disable-gpu', '--disable-dev-shm-usage', '--no-first-run', '--allow-file-access-from-files'];
  // Chromium's sandbox cannot start as root; as any other user it stays on.
  if (os.userInfo().uid === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromiumProgram(), headless: true, args, timeout: 300000 });
}

// A fresh tab with the page loaded from disk and its converter ready; every message the page
// logs as an error, and every failed request, is kept in `problems`.
export async function openPage(browser, viewport = { width: 1280, height: 800 }) {
  const page = await browser.newPage();
  const problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push('console: ' + message.text());
  });
  page.on('pageerror', (error) => problems.push('page error: ' + error.message));
  page.on('requestfailed', (request) => problems.push('request failed: ' + request.url().slice(0, 80)));
  await page.setViewport(viewport);
  await page.goto(pathToFileURL(pagePath).href, { waitUntil: 'load' });
  await page.waitForFunction(() => window.ringfold !== undefined);
  return { page, problems };
}

// A table file under its own name in a fresh folder, for the file chooser.
export function tableFile(name, bytes) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'ringfold-web-table-'));
  const file = path.join(folder, name);
  fs.writeFileSync(file, bytes);
  return file;
}

// Chooses the table on the page and waits until its columns are counted.
export async function chooseTable(page, file) {
  const input = await page.$('#table-file');
  await input.uploadFile(file);
  await page.waitForFunction((name) => document.getElementById('table-name').textContent === name &&
    !/counting/.test(document.getElementById('table-columns').textContent), {}, path.basename(file));
}

// Types a value into a field as a user would, so that the page hears of it.
export async function setField(page, id, value) {
  await page.$eval(id, (field, text) => {
    field.value = text;
    field.dispatchEvent(new Event('input', { bubbles: true }));
  }, value);
}

// A browser with the page open whose downloads land in a fresh folder of their own; `close`
// ends the browser and removes the folder.
export async function openPageWithDownloads() {
  const browser = await launchBrowser();
  const { page, problems } = await openPage(browser);
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'ringfold-web-downloads-'));
  const session = await browser.target().createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  const close = async () => {
    await browser.close();
    fs.rmSync(downloads, { recursive: true, force: true });
  };
  return { page, problems, downloads, close };
}

// Waits until the page shows the end of a conversion and gives its report's text and kind.
export async function waitForReport(page) {
  await page.waitForFunction(() => /converted|refused/.test(document.getElementById('report').className),
    { timeout: 60000 });
  return page.$eval('#report', (report) => ({ text: report.textContent, kind: report.className }));
}

// The bytes of the file NAME once its download is complete; the file is then removed, so that
// the next download of the name is waited for anew.
export async function downloaded(downloads, name) {
  const file = path.join(downloads, name);
  for (let waited = 0; waited < 20000; waited += 50) {
    if (fs.existsSync(file) && !fs.existsSync(file + '.crdownload')) {
      const bytes = fs.readFileSync(file);
      fs.rmSync(file);
      return bytes;
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`${name} was not downloaded`);
}
