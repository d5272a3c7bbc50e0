'use strict';
// The page's work: read a score (dropped or chosen), fill the choices from
// the score's own measures and staves, ask the server to process it, follow
// the job, and show the pages and the downloads.
(function () {
  const $ = (id) => document.getElementById(id);
  const STAGES = {
    processing: 'Adding the letter names…',
    pages: 'Drawing the pages…',
    pdf: 'Making the PDF…',
  };
  let score = null; // what the server read: id, name, measures, staves
  let job = null; // the running job's id
  let timer = null;

  // Errors are shown beside the file's name, in the server's own words.
  function showError(name, text) {
    $('error-name').textContent = name ? name + ':' : '';
    $('error-text').textContent = name && text.startsWith(name) ? text.slice(name.length).replace(/^:\s*/, '') : text;
    $('error').hidden = false;
  }

  function clearError() {
    $('error').hidden = true;
  }

  async function call(url, options) {
    const response = await fetch(url, options);
    let body = null;
    try {
      body = await response.json();
    } catch (e) {
      body = null;
    }
    if (!response.ok) {
      throw new Error(body && body.error ? body.error : 'the server answered ' + response.status);
    }
    return body;
  }

  function fillSelect(select, items, selected) {
    select.replaceChildren();
    items.forEach((item, index) => {
      const option = document.createElement('option');
      option.value = String(index);
      option.textContent = item;
      select.append(option);
    });
    select.value = String(selected);
  }

  function showScore(info) {
    score = info;
    $('score-status').textContent = 'Read ' + info.name + ': ' + info.measures.length +
      ' measures, ' + info.staves.length + (info.staves.length === 1 ? ' staff.' : ' staves.');
    const measures = info.measures.map((number) => 'measure ' + number);
    fillSelect($('measure-first'), measures, 0);
    fillSelect($('measure-last'), measures, measures.length - 1);
    const staves = info.staves.map((staff) => staff.label);
    fillSelect($('staff-first'), staves, 0);
    fillSelect($('staff-last'), staves, staves.length - 1);
    $('step-choices').hidden = false;
    $('step-result').hidden = true;
  }

  async function readScore(request, name) {
    clearError();
    stopJob();
    $('step-choices').hidden = true;
    $('step-result').hidden = true;
    $('score-status').textContent = 'Reading ' + name + '…';
    try {
      showScore(await request());
    } catch (error) {
      score = null;
      $('score-status').textContent = '';
      showError(name, error.message);
    }
  }

  function readFile(file) {
    if (!file) return;
    readScore(() => call('api/scores?name=' + encodeURIComponent(file.name), {
      method: 'POST',
      headers: { 'Content-Type': 'application/octet-stream' },
      body: file,
    }), file.name);
  }

  function readDemo() {
    readScore(() => call('api/scores/demo', { method: 'POST' }), 'demo.musicxml');
  }

  function choices() {
    const request = {
      score: score.id,
      style: document.querySelector('input[name="style"]:checked').value,
    };
    const first = Number($('measure-first').value);
    const last = Number($('measure-last').value);
    if (first !== 0 || last !== score.measures.length - 1) {
      request.measures = { first: score.measures[first], last: score.measures[last] };
    }
    const firstStaff = Number($('staff-first').value);
    const lastStaff = Number($('staff-last').value);
    if (firstStaff !== 0 || lastStaff !== score.staves.length - 1) {
      request.staves = { first: score.staves[firstStaff].number, last: score.staves[lastStaff].number };
    }
    return request;
  }

  function showProgress(text) {
    $('progress-text').textContent = text;
    $('step-progress').hidden = false;
  }

  function stopJob() {
    if (timer) clearTimeout(timer);
    timer = null;
    job = null;
    $('step-progress').hidden = true;
    $('process').disabled = false;
  }

  async function process() {
    if (!score) return;
    clearError();
    $('step-result').hidden = true;
    $('process').disabled = true;
    showProgress('Sending ' + score.name + '…');
    try {
      const status = await call('api/jobs', {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify(choices()),
      });
      job = status.id;
      follow(status);
    } catch (error) {
      stopJob();
      showError(score.name, error.message);
    }
  }

  async function poll() {
    const id = job;
    try {
      const status = await call('api/jobs/' + id);
      if (id === job) follow(status);
    } catch (error) {
      if (id !== job) return;
      stopJob();
      showError(score.name, error.message);
    }
  }

  function follow(status) {
    if (status.state === 'queued') {
      showProgress(status.place === 1 ? 'Waiting: your score is next.'
        : 'Waiting: ' + (status.place - 1) + ' scores before yours.');
    } else if (status.state === 'running') {
      showProgress(STAGES[status.stage] || 'Working…');
    } else if (status.state === 'done') {
      stopJob();
      showResult(status);
      return;
    } else if (status.state === 'failed') {
      stopJob();
      showError(status.name, status.error);
      return;
    } else {
      stopJob();
      return;
    }
    timer = setTimeout(poll, 700);
  }

  async function cancel() {
    const id = job;
    stopJob();
    if (!id) return;
    $('score-status').textContent = 'Cancelled.';
    try {
      await call('api/jobs/' + id, { method: 'DELETE' });
    } catch (error) {
      showError(score ? score.name : '', error.message);
    }
  }

  async function showResult(status) {
    const downloads = $('downloads');
    downloads.replaceChildren();
    const labels = { pdf: 'Download PDF', musicxml: 'Download MusicXML', mxl: 'Download MusicXML (.mxl)' };
    for (const kind of ['pdf', 'musicxml', 'mxl']) {
      const file = status.downloads[kind];
      if (!file) continue;
      const link = document.createElement('a');
      link.href = file.url.replace(/^\//, '');
      link.download = file.name;
      link.textContent = labels[kind];
      link.dataset.kind = kind;
      downloads.append(link);
    }
    $('summary-head').textContent = status.notesChanged === 1 ? '1 note now shows its letter name.'
      : status.notesChanged + ' notes now show their letter names.';
    $('summary').textContent = status.summary;
    const warnings = $('warnings');
    warnings.replaceChildren();
    for (const warning of status.warnings) {
      const item = document.createElement('li');
      item.textContent = warning;
      warnings.append(item);
    }
    const pages = $('pages');
    pages.replaceChildren();
    delete pages.dataset.ready;
    $('step-result').hidden = false;
    // The pages go into the page itself, so that their letters are text.
    for (let page = 1; page <= status.pages; ++page) {
      const response = await fetch('api/jobs/' + status.id + '/pages/' + page + '.svg');
      if (!response.ok) break;
      const parsed = new DOMParser().parseFromString(await response.text(), 'image/svg+xml');
      const svg = parsed.documentElement;
      if (svg.nodeName !== 'svg') break;
      svg.setAttribute('role', 'img');
      svg.setAttribute('aria-label', 'Page ' + page + ' of ' + status.pages);
      pages.append(document.importNode(svg, true));
    }
    pages.dataset.ready = 'true';
  }

  const drop = $('drop');
  $('file').addEventListener('change', (event) => readFile(event.target.files[0]));
  drop.addEventListener('dragover', (event) => {
    event.preventDefault();
    drop.classList.add('over');
  });
  drop.addEventListener('dragleave', () => drop.classList.remove('over'));
  drop.addEventListener('drop', (event) => {
    event.preventDefault();
    drop.classList.remove('over');
    readFile(event.dataTransfer.files[0]);
  });
  $('demo').addEventListener('click', readDemo);
  $('process').addEventListener('click', process);
  $('cancel').addEventListener('click', cancel);
  if (location.hash === '#demo') readDemo();
}());
