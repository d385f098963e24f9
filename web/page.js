// The page: window.ringfold (the converter, run in a worker) and the form around it.
'use strict';

(() => {
  // ---- The converter in a worker made from the scripts embedded in this page ----
  const coreText = document.getElementById('ringfold-core-script').textContent;
  const workerText = document.getElementById('ringfold-worker-script').textContent;
  const workerUrl = URL.createObjectURL(
    new Blob([coreText, '\n', workerText], { type: 'text/javascript' }));
  const worker = new Worker(workerUrl);
  const pending = new Map();
  let requests = 0;
  let peakMemoryBytes = 0;

  worker.onmessage = (event) => {
    const message = event.data;
    const waiting = pending.get(message.id);
    if (!waiting) return;
    if (message.progress) {
      if (waiting.onProgress) waiting.onProgress(message.progress);
      return;
    }
    pending.delete(message.id);
    if (message.memoryBytes) peakMemoryBytes = Math.max(peakMemoryBytes, message.memoryBytes);
    if (message.error) waiting.reject(new Error(message.error));
    else waiting.resolve(message.result);
  };
  worker.onerror = (event) => {
    for (const waiting of pending.values()) waiting.reject(new Error(event.message || 'the worker failed'));
    pending.clear();
  };

  function ask(kind, bytes, options, onProgress) {
    const id = ++requests;
    // The worker takes a copy: the caller's bytes stay as they are.
    const copy = bytes ? new Uint8Array(bytes).slice().buffer : null;
    return new Promise((resolve, reject) => {
      pending.set(id, { resolve, reject, onProgress });
      worker.postMessage({ id, kind, bytes: copy, options }, copy ? [copy] : []);
    });
  }

  function text(value, fallback) {
    return value === undefined || value === null ? fallback : String(value);
  }

  // The site header's fields as strings, in the order given; null for no header.
  function headerFields(header) {
    if (header === undefined || header === null) return null;
    const fields = {};
    for (const [key, value] of Object.entries(header)) {
      if (value !== undefined && value !== null) fields[key] = String(value);
    }
    return fields;
  }

  function withDefaults(options) {
    const given = options || {};
    return {
      name: text(given.name, 'table.txt'),
      format: text(given.format, 'rwl'),
      pad: text(given.pad, '-99.999'),
      columns: given.columns === undefined || given.columns === null ? null : String(given.columns),
      scale: text(given.scale, '1'),
      shift: Boolean(given.shift),
      precision: given.precision === undefined || given.precision === null ? null : String(given.precision),
      depth: Boolean(given.depth),
      header: headerFields(given.header),
    };
  }

  function asBytes(bytes) {
    if (bytes instanceof Uint8Array) return bytes;
    if (bytes instanceof ArrayBuffer) return new Uint8Array(bytes);
    throw new TypeError('bytes must be a Uint8Array');
  }

  window.ringfold = {
    // ringfold -f FORMAT -p PAD [-c N] -s SCALE [--shift] [--precision P] [--depth]
    // [--header FILE] NAME on a file NAME holding `bytes`: {status, report, output}, the decadal
    // file's bytes in `output` (null unless converted). `precision` ('0.001' or '0.01') is given
    // to --precision when it is set, `depth: true` is --depth, and `header: {key: value}` is a
    // header file named header.txt (another name when the table takes that one) holding one
    // `key: value` line for each field, in the order given (a line break in a value is refused
    // as a character that is not printable ASCII).
    convert(bytes, options, onProgress) {
      return ask('convert', asBytes(bytes), withDefaults(options), onProgress)
        .then(({ status, report, output }) => ({ status, report, output: output || null }));
    },
    // The table read as the conversion reads it, nothing written: {columns, titles,
    // negativeValues}, and its series with the years they cover, and the status of the reading
    // (0 read, 1 refused, 2 usage error, 255 not readable).
    inspect(bytes, options) {
      return ask('inspect', asBytes(bytes), withDefaults(options));
    },
    // The largest the converter's WebAssembly memory has grown to so far, in bytes.
    peakMemoryBytes() {
      return ask('memory', null, {}).then(() => peakMemoryBytes);
    },
  };

  // ---- The form ----
  const $ = (id) => document.getElementById(id);
  const fileInput = $('table-file');
  const dropZone = $('drop-zone');
  const formatField = $('format');
  const padField = $('pad');
  const scaleField = $('scale');
  const shiftField = $('shift');
  const shiftBox = $('shift-field');
  const precisionField = $('precision');
  const depthField = $('depth');
  const headerForm = $('header-form');
  const headerKeys = ['site-id', 'site-name', 'species-code', 'country', 'species', 'elevation',
    'lat-long', 'investigators', 'completed'];
  // The precision the command line takes without --precision.
  const defaultPrecision = '0.001';
  const convertButton = $('convert');
  const report = $('report');
  const refusalLine = $('refusal-line');
  const download = $('download');
  const spans = $('spans');
  const progressBox = $('progress-box');
  const progressText = $('progress-text');

  let table = null;  // {name, bytes}
  let overview = null;
  let downloadUrl = null;
  let inspection = 0;

  function sizeText(bytes) {
    const exact = bytes.toLocaleString('en-US') + ' bytes';
    if (bytes < 1000) return exact;
    const units = ['kB', 'MB', 'GB'];
    let value = bytes;
    let unit = -1;
    while (value >= 1000 && unit < units.length - 1) { value /= 1000; ++unit; }
    return value.toFixed(value < 10 ? 2 : 1) + ' ' + units[unit] + ' (' + exact + ')';
  }

  function clearResult(message) {
    report.textContent = message;
    for (const field of document.querySelectorAll('[aria-invalid]')) field.removeAttribute('aria-invalid');
    report.className = 'report';
    refusalLine.hidden = true;
    refusalLine.textContent = '';
    download.hidden = true;
    download.removeAttribute('href');
    if (downloadUrl) URL.revokeObjectURL(downloadUrl);
    downloadUrl = null;
  }

  function showColumns(found) {
    const columns = $('table-columns');
    if (!found || found.status === 2) {
      columns.textContent = 'not counted';
      return;
    }
    const shown = found.titles.slice(0, 24).map((title) => title || '(no title)');
    let words = found.columns + (found.columns === 1 ? ' column: ' : ' columns: ') + shown.join(', ');
    if (found.titles.length > shown.length) words += ', … (' + (found.titles.length - shown.length) + ' more)';
    if (found.columns > found.titles.length) words += ' (over the limit of 500)';
    columns.textContent = words;
  }

  async function inspectTable() {
    if (!table) return;
    const mine = ++inspection;
    let found = null;
    try {
      found = await window.ringfold.inspect(table.bytes, {
        name: table.name,
        pad: padField.value,
        format: formatField.value,
        depth: formatField.value === 'crn' && depthField.checked,
      });
    } catch (error) {
      found = null;
    }
    if (mine !== inspection) return;
    overview = found;
    showColumns(found);
    shiftBox.hidden = !(found && found.negativeValues);
    if (shiftBox.hidden) shiftField.checked = false;
    drawSpans(found ? found.series : []);
  }

  async function takeFile(file) {
    if (!file) return;
    const bytes = new Uint8Array(await file.arrayBuffer());
    table = { name: file.name, bytes };
    $('table-facts').hidden = false;
    $('table-name').textContent = file.name;
    $('table-size').textContent = sizeText(bytes.length);
    $('table-columns').textContent = 'counting…';
    convertButton.disabled = false;
    clearResult('Not converted yet: choose the answers and press Convert.');
    await inspectTable();
  }

  fileInput.addEventListener('change', () => { takeFile(fileInput.files[0]); });
  dropZone.addEventListener('dragover', (event) => {
    event.preventDefault();
    dropZone.classList.add('over');
  });
  dropZone.addEventListener('dragleave', () => dropZone.classList.remove('over'));
  dropZone.addEventListener('drop', (event) => {
    event.preventDefault();
    dropZone.classList.remove('over');
    if (event.dataTransfer.files.length > 0) takeFile(event.dataTransfer.files[0]);
  });
  formatField.addEventListener('change', inspectTable);
  depthField.addEventListener('change', inspectTable);
  let padTimer = null;
  padField.addEventListener('input', () => {
    clearTimeout(padTimer);
    padTimer = setTimeout(inspectTable, 300);
  });

  // The refusal's line of the table, its cell marked: "line N, column M", "line N: ...", or
  // "column T, year Y".
  function tableLine(number) {
    const bytes = table.bytes;
    let start = 0;
    for (let line = 1; line < number; ++line) {
      const end = bytes.indexOf(10, start);
      if (end < 0) return null;
      start = end + 1;
    }
    let end = bytes.indexOf(10, start);
    if (end < 0) end = bytes.length;
    if (end > start && bytes[end - 1] === 13) --end;
    return new TextDecoder('utf-8').decode(bytes.subarray(start, Math.min(end, start + 4000)));
  }

  function findYearLine(year) {
    const bytes = table.bytes;
    const decoder = new TextDecoder('utf-8');
    let start = 0;
    for (let line = 1; start < bytes.length; ++line) {
      let end = bytes.indexOf(10, start);
      if (end < 0) end = bytes.length;
      const first = decoder.decode(bytes.subarray(start, Math.min(end, start + 40))).trim().split(/[\t ,]/)[0];
      if (line > 1 && first !== '' && Math.trunc(Number(first)) === year) return line;
      start = end + 1;
    }
    return null;
  }

  // The fields given: a header field that is not empty.
  function headerGiven() {
    const header = {};
    for (const key of headerKeys) {
      const value = $('header-' + key).value;
      if (value !== '') header[key] = value;
    }
    return Object.keys(header).length > 0 ? header : null;
  }

  // A usage error of an option of the form: the field it names is marked, and for a header
  // file the field of the key the words name ("KEY has ...", "... gives site-id").
  function markOptionField(words) {
    const option = /^--(precision|depth|header): ([^\n]*)/.exec(words);
    if (!option) return false;
    let field = null;
    if (option[1] !== 'header') {
      field = $(option[1]);
    } else {
      const said = option[2].replace(/^[^:]*: /, '');
      const key = headerKeys.find((k) => said.startsWith(k + ' ')) ||
        headerKeys.find((k) => said.endsWith(' ' + k));
      if (key) {
        field = $('header-' + key);
        headerForm.open = true;
      }
    }
    report.textContent = words;
    if (field) field.setAttribute('aria-invalid', 'true');
    return true;
  }

  function markRefusal(words) {
    if (markOptionField(words)) return;
    const prefix = table.name + ': ';
    const said = words.startsWith(prefix) ? words.slice(prefix.length) : words;
    let line = null;
    let column = null;
    let match = /^line (\d+), column (\d+)/.exec(said) || /^line (\d+):/.exec(said);
    let marked = match ? match[0].replace(/:$/, '') : null;
    if (match) {
      line = Number(match[1]);
      column = match[2] ? Number(match[2]) : null;
    } else if ((match = /^column (.+?), year (-?\d+)/.exec(said)) && overview) {
      marked = match[0];
      const title = match[1];
      line = findYearLine(Number(match[2]));
      const index = overview.titles.indexOf(title);
      column = index >= 0 ? index + 1 : null;
    }
    report.textContent = '';
    if (marked) {
      const at = words.indexOf(marked);
      report.append(words.slice(0, at));
      const mark = document.createElement('mark');
      mark.textContent = marked;
      report.append(mark, words.slice(at + marked.length));
    } else {
      report.textContent = words;
    }
    if (line === null) return;
    const shown = tableLine(line);
    if (shown === null) return;
    refusalLine.textContent = '';
    const label = 'line ' + line + (column ? ', column ' + column : '') + ': ';
    refusalLine.append(label);
    if (column) {
      const cells = shown.split('\t');
      cells.forEach((cell, k) => {
        if (k > 0) refusalLine.append('\t');
        if (k + 1 === column) {
          const mark = document.createElement('mark');
          mark.textContent = cell === '' ? ' ' : cell;
          refusalLine.append(mark);
        } else {
          refusalLine.append(cell);
        }
      });
    } else {
      refusalLine.append(shown);
    }
    refusalLine.hidden = false;
  }

  $('options').addEventListener('submit', async (event) => {
    event.preventDefault();
    if (!table) return;
    clearResult('Converting…');
    convertButton.disabled = true;
    progressBox.hidden = false;
    const started = performance.now();
    progressText.textContent = 'reading the table';
    const ticker = setInterval(() => {
      progressText.textContent = 'converting, ' + ((performance.now() - started) / 1000).toFixed(1) + ' s';
    }, 200);
    try {
      const result = await window.ringfold.convert(table.bytes, {
        name: table.name,
        format: formatField.value,
        pad: padField.value,
        scale: scaleField.value,
        shift: !shiftBox.hidden && shiftField.checked,
        precision: precisionField.value === defaultPrecision ? null : precisionField.value,
        depth: depthField.checked,
        header: headerGiven(),
      });
      if (result.status === 0 && result.output) {
        report.textContent = result.report;
        report.className = 'report converted';
        const outputName = table.name + '_dec';
        downloadUrl = URL.createObjectURL(new Blob([result.output], { type: 'application/octet-stream' }));
        download.href = downloadUrl;
        download.download = outputName;
        download.textContent = 'Download ' + outputName + ' (' + sizeText(result.output.length) + ')';
        download.hidden = false;
      } else {
        report.className = 'report refused';
        markRefusal(result.report);
      }
    } catch (error) {
      report.textContent = 'The converter failed in this browser: ' + error.message;
      report.className = 'report refused';
    } finally {
      clearInterval(ticker);
      progressBox.hidden = true;
      convertButton.disabled = false;
    }
  });

  // ---- The segment plot: one bar a series over the years it covers ----
  const svgNs = 'http://www.w3.org/2000/svg';
  let drawnSeries = [];

  function element(name, attributes, parent) {
    const made = document.createElementNS(svgNs, name);
    for (const [key, value] of Object.entries(attributes)) made.setAttribute(key, String(value));
    if (parent) parent.appendChild(made);
    return made;
  }

  function niceStep(span, room) {
    const wanted = span / Math.max(2, Math.floor(room / 70));
    const power = Math.pow(10, Math.floor(Math.log10(Math.max(wanted, 1))));
    for (const factor of [1, 2, 5, 10]) if (factor * power >= wanted) return factor * power;
    return 10 * power;
  }

  function drawSpans(series) {
    drawnSeries = series;
    spans.textContent = '';
    if (!series || series.length === 0) {
      const note = document.createElement('p');
      note.className = 'placeholder';
      note.textContent = table ? 'No series to show.' : 'Choose a table to see its series.';
      spans.appendChild(note);
      return;
    }
    const first = Math.min(...series.map((s) => s.first));
    const last = Math.max(...series.map((s) => s.last));
    const fontSize = 12;
    const row = series.length <= 40 ? 20 : 15;
    const longest = Math.max(...series.map((s) => (s.title || '').length), 4);
    const labelWidth = Math.ceil(longest * fontSize * 0.62) + 12;
    const width = Math.max(320, spans.clientWidth - 8);
    const plotLeft = labelWidth;
    const plotRight = width - 16;
    const axisHeight = 28;
    const height = series.length * row + axisHeight + 6;
    const years = last - first + 1;
    const x = (year) => plotLeft + ((year - first) / years) * (plotRight - plotLeft);

    const svg = element('svg', {
      width, height, viewBox: `0 0 ${width} ${height}`, role: 'img',
      'aria-label': `${series.length} series from ${first} to ${last}`,
    });
    element('title', {}, svg).textContent = `${series.length} series, ${first} to ${last}`;
    const step = niceStep(years, plotRight - plotLeft);
    const axisY = series.length * row + 4;
    for (let year = Math.ceil(first / step) * step; year <= last + 1; year += step) {
      element('line', { class: 'grid', x1: x(year), x2: x(year), y1: 0, y2: axisY }, svg);
      element('line', { class: 'axis', x1: x(year), x2: x(year), y1: axisY, y2: axisY + 5 }, svg);
      const tick = element('text', {
        class: 'tick', x: x(year), y: axisY + 18, 'text-anchor': 'middle', 'font-size': fontSize,
      }, svg);
      tick.textContent = String(year);
    }
    element('line', { class: 'axis', x1: plotLeft, x2: plotRight, y1: axisY, y2: axisY }, svg);
    series.forEach((s, k) => {
      const y = k * row;
      const label = element('text', {
        class: 'label', x: labelWidth - 8, y: y + row / 2 + fontSize * 0.35,
        'text-anchor': 'end', 'font-size': fontSize,
      }, svg);
      label.textContent = s.title;
      const bar = element('rect', {
        class: k % 2 === 0 ? 'bar' : 'bar alt', x: x(s.first), y: y + row * 0.2,
        width: Math.max(1.5, x(s.last + 1) - x(s.first)), height: row * 0.6, rx: 1.5,
      }, svg);
      element('title', {}, bar).textContent =
        `${s.title}: ${s.first} to ${s.last} (${s.last - s.first + 1} years)`;
    });
    spans.appendChild(svg);
  }

  let resizeTimer = null;
  window.addEventListener('resize', () => {
    clearTimeout(resizeTimer);
    resizeTimer = setTimeout(() => drawSpans(drawnSeries), 150);
  });
})();
