// The pupils' view of a run shared by QLX: read-only, fed by one WebSocket, drawn on
// canvases. Nothing here can reach QLX but the feed and the finished run's table.
'use strict';

(function () {
  const TEXTS = {
    zh: { waiting: '等待开始', recording: '正在采集', ended: '已结束', table: '最近的数据',
          download: '下载数据 (CSV)', lost: '连接中断，正在重新连接…', gone: '分享已结束' },
    en: { waiting: 'Waiting', recording: 'Recording', ended: 'Ended', table: 'Latest rows',
          download: 'Download (CSV)', lost: 'Connection lost, reconnecting…', gone: 'Sharing has ended' },
    ru: { waiting: 'Ожидание', recording: 'Идёт запись', ended: 'Завершено', table: 'Последние строки',
          download: 'Скачать (CSV)', lost: 'Связь потеряна, переподключение…', gone: 'Показ завершён' },
  };

  function pickLanguage() {
    const wanted = (navigator.languages && navigator.languages.length) ? navigator.languages : [navigator.language || 'en'];
    for (const tag of wanted) {
      const base = String(tag).toLowerCase().split('-')[0];
      if (TEXTS[base]) return base;
    }
    return 'en';
  }

  const lang = pickLanguage();
  const T = TEXTS[lang];
  document.documentElement.lang = lang;

  const $ = (id) => document.getElementById(id);
  // The code is the first part of the path: every request of the page goes under it.
  const base = '/' + location.pathname.split('/').filter((s) => s.length > 0)[0];

  $('table-title').textContent = T.table;
  $('download').textContent = T.download;
  $('state').textContent = T.waiting;

  function formatElapsed(seconds) {
    if (!(seconds >= 0)) return '';
    const s = Math.floor(seconds);
    const h = Math.floor(s / 3600);
    const m = Math.floor((s % 3600) / 60);
    const r = s % 60;
    const two = (n) => String(n).padStart(2, '0');
    return (h > 0 ? h + ':' : '') + two(m) + ':' + two(r) + '.' + String(Math.floor((seconds - s) * 10));
  }

  function formatValue(v) {
    if (v === null || v === undefined || !isFinite(v)) return '—';
    const a = Math.abs(v);
    if (a !== 0 && (a >= 1e6 || a < 1e-3)) return v.toExponential(3);
    return String(Number(v.toPrecision(6)));
  }

  function axisLabel(name, unit) {
    return unit ? name + ' (' + unit + ')' : name;
  }

  // Round steps of 1, 2 or 5 times a power of ten, about `count` of them.
  function ticks(lo, hi, count) {
    if (!(hi > lo)) return [lo];
    const raw = (hi - lo) / count;
    const p = Math.pow(10, Math.floor(Math.log10(raw)));
    const step = [1, 2, 5, 10].map((k) => k * p).find((s) => s >= raw) || 10 * p;
    const out = [];
    for (let t = Math.ceil(lo / step) * step; t <= hi + step * 1e-9; t += step) out.push(Math.abs(t) < step * 1e-9 ? 0 : t);
    return out;
  }

  function renderMeters(meters) {
    const box = $('meters');
    while (box.children.length > meters.length) box.lastChild.remove();
    meters.forEach((m, i) => {
      let el = box.children[i];
      if (!el) {
        el = document.createElement('div');
        el.className = 'meter';
        el.innerHTML = '<div class="name"></div><div><span class="value"></span><span class="unit"></span></div>';
        box.appendChild(el);
      }
      el.querySelector('.name').textContent = m.name;
      el.querySelector('.value').textContent = formatValue(m.value);
      el.querySelector('.unit').textContent = m.unit || '';
    });
  }

  function renderTable(header, rows) {
    const head = $('rows').tHead;
    const body = $('rows').tBodies[0];
    head.textContent = '';
    const hr = head.insertRow();
    for (const h of header) {
      const th = document.createElement('th');
      th.textContent = h;
      hr.appendChild(th);
    }
    body.textContent = '';
    for (const row of rows) {
      const tr = body.insertRow();
      for (const cell of row) tr.insertCell().textContent = cell;
    }
  }

  function chartBox(i) {
    const box = $('charts');
    let el = box.children[i];
    if (!el) {
      el = document.createElement('div');
      el.className = 'chart';
      el.innerHTML = '<h3></h3><canvas></canvas><div class="legend"></div>';
      box.appendChild(el);
    }
    return el;
  }

  function drawChart(el, chart) {
    el.querySelector('h3').textContent = chart.title || axisLabel(chart.yName, chart.yUnit);
    const legend = el.querySelector('.legend');
    legend.textContent = '';
    for (const line of chart.lines) {
      const s = document.createElement('span');
      const swatch = document.createElement('i');
      swatch.style.background = line.color;
      s.appendChild(swatch);
      s.appendChild(document.createTextNode(line.name));
      legend.appendChild(s);
    }
    const canvas = el.querySelector('canvas');
    const dpr = window.devicePixelRatio || 1;
    const w = canvas.clientWidth;
    const h = canvas.clientHeight;
    if (canvas.width !== Math.round(w * dpr) || canvas.height !== Math.round(h * dpr)) {
      canvas.width = Math.round(w * dpr);
      canvas.height = Math.round(h * dpr);
    }
    const g = canvas.getContext('2d');
    g.setTransform(dpr, 0, 0, dpr, 0, 0);
    g.clearRect(0, 0, w, h);
    let x0 = Infinity, x1 = -Infinity, y0 = Infinity, y1 = -Infinity;
    for (const line of chart.lines) {
      const xy = line.xy;
      for (let k = 0; k + 1 < xy.length; k += 2) {
        if (xy[k] === null || xy[k + 1] === null) continue;
        x0 = Math.min(x0, xy[k]); x1 = Math.max(x1, xy[k]);
        y0 = Math.min(y0, xy[k + 1]); y1 = Math.max(y1, xy[k + 1]);
      }
    }
    if (!isFinite(x0)) { x0 = 0; x1 = 1; y0 = 0; y1 = 1; }
    if (x1 === x0) x1 = x0 + 1;
    if (y1 === y0) { y0 -= 1; y1 += 1; }
    const pad = (y1 - y0) * 0.05;
    y0 -= pad; y1 += pad;
    const left = 52, right = 10, top = 8, bottom = 34;
    const pw = Math.max(10, w - left - right), ph = Math.max(10, h - top - bottom);
    const sx = (x) => left + (x - x0) / (x1 - x0) * pw;
    const sy = (y) => top + ph - (y - y0) / (y1 - y0) * ph;
    g.font = '11px "DejaVu Sans", "WenQuanYi Micro Hei", sans-serif';
    g.strokeStyle = '#d5dbdb';
    g.fillStyle = '#34495e';
    g.lineWidth = 1;
    g.textAlign = 'center';
    g.textBaseline = 'top';
    for (const t of ticks(x0, x1, Math.max(2, Math.floor(pw / 70)))) {
      g.beginPath(); g.moveTo(sx(t), top); g.lineTo(sx(t), top + ph); g.stroke();
      g.fillText(formatValue(t), sx(t), top + ph + 3);
    }
    g.textAlign = 'right';
    g.textBaseline = 'middle';
    for (const t of ticks(y0, y1, Math.max(2, Math.floor(ph / 40)))) {
      g.beginPath(); g.moveTo(left, sy(t)); g.lineTo(left + pw, sy(t)); g.stroke();
      g.fillText(formatValue(t), left - 4, sy(t));
    }
    g.strokeStyle = '#34495e';
    g.strokeRect(left, top, pw, ph);
    g.textAlign = 'center';
    g.textBaseline = 'bottom';
    g.fillText(axisLabel(chart.xName, chart.xUnit), left + pw / 2, h - 1);
    g.save();
    g.translate(11, top + ph / 2);
    g.rotate(-Math.PI / 2);
    g.textBaseline = 'middle';
    g.fillText(axisLabel(chart.yName, chart.yUnit), 0, 0);
    g.restore();
    // A null y is a pause: the line stops there and starts again after it.
    let breaks = 0;
    g.save();
    g.beginPath(); g.rect(left, top, pw, ph); g.clip();
    g.lineWidth = 1.5;
    for (const line of chart.lines) {
      g.strokeStyle = line.color;
      g.beginPath();
      let pen = false;
      const xy = line.xy;
      for (let k = 0; k + 1 < xy.length; k += 2) {
        if (xy[k] === null || xy[k + 1] === null) {
          if (pen) breaks++;
          pen = false;
          continue;
        }
        const px = sx(xy[k]), py = sy(xy[k + 1]);
        if (pen) g.lineTo(px, py); else g.moveTo(px, py);
        pen = true;
      }
      g.stroke();
    }
    g.restore();
    canvas.dataset.breaks = String(breaks);
    canvas.dataset.points = String(chart.lines.reduce((n, l) => n + l.xy.length / 2, 0));
    // Every number the chart holds added up in order: two pages that hold the same
    // points show the same sum.
    let sum = 0;
    for (const line of chart.lines)
      for (const v of line.xy) if (v !== null) sum += v;
    canvas.dataset.sum = String(sum);
  }

  // The run's clock: the elapsed time of the last frame, and while the run's clock goes
  // on, the page's own since that frame came, so that the server need not send a frame
  // that only moved the clock. A step back of less than a second (a frame that took
  // longer to come than the one before, or a pause found out late) is not shown: the
  // clock holds until the run's catches up. A larger one is a new run.
  let clock = null;
  let shownElapsed = -1;
  function takeClock(frame) {
    clock = {
      elapsed: typeof frame.elapsed === 'number' ? frame.elapsed : NaN,
      at: performance.now(),
      running: frame.clock === true && frame.state === 'recording',
    };
  }
  function showElapsed() {
    const el = $('elapsed');
    if (!last || !clock || last.state === 'waiting' || !(clock.elapsed >= 0)) {
      shownElapsed = -1;
      el.textContent = '';
      return;
    }
    let e = clock.elapsed + (clock.running ? (performance.now() - clock.at) / 1000 : 0);
    if (e < shownElapsed && shownElapsed - e < 1) e = shownElapsed;
    shownElapsed = e;
    const text = formatElapsed(e);
    if (el.textContent !== text) el.textContent = text;
  }
  setInterval(() => { if (clock && clock.running) showElapsed(); }, 100);

  let last = null;
  function render(frame) {
    last = frame;
    document.title = (frame.title ? frame.title + ' — ' : '') + 'QLX';
    $('title').textContent = frame.title || 'QLX';
    const state = $('state');
    state.textContent = T[frame.state] || T.waiting;
    state.className = frame.state;
    showElapsed();
    renderMeters(frame.meters || []);
    const charts = frame.charts || [];
    const box = $('charts');
    while (box.children.length > charts.length) box.lastChild.remove();
    // Every chart's box first: a box added after a chart was drawn narrows it, and
    // its picture would be squeezed into the narrower box.
    const boxes = charts.map((c, i) => chartBox(i));
    charts.forEach((c, i) => drawChart(boxes[i], c));
    renderTable(frame.header || [], frame.rows || []);
    $('download').hidden = !(frame.state === 'ended' && frame.tableReady);
    $('link').textContent = '';
  }

  // A frame holds either the whole run ("seq" alone) or what changed since the frame
  // numbered "base": the state, the meters whose value changed as [index, value], the
  // rows as [how many go from the top, rows added], and each changed line as [chart,
  // line, points kept, points after them]. False when the changes do not fit what the
  // page holds: it then asks for the whole run again rather than show a wrong picture.
  function apply(frame) {
    if (frame.base === undefined) {
      takeClock(frame);
      render(frame);
      return true;
    }
    if (!last || last.seq !== frame.base) return false;
    const next = Object.assign({}, last);
    next.seq = frame.seq;
    next.state = frame.state;
    next.elapsed = frame.elapsed;
    next.clock = frame.clock;
    next.tableReady = frame.tableReady;
    if (frame.meters) {
      next.meters = last.meters.map((m) => Object.assign({}, m));
      for (const [i, value] of frame.meters) {
        if (!next.meters[i]) return false;
        next.meters[i].value = value;
      }
    }
    if (frame.rows) {
      const [drop, added] = frame.rows;
      if (!(drop >= 0 && drop <= last.rows.length)) return false;
      next.rows = last.rows.slice(drop).concat(added);
    }
    if (frame.lines && frame.lines.length) {
      next.charts = last.charts.map((c) => Object.assign({}, c, { lines: c.lines.slice() }));
      for (const [c, l, keep, xy] of frame.lines) {
        const chart = next.charts[c];
        const line = chart && chart.lines[l];
        if (!line || !(keep >= 0 && 2 * keep <= line.xy.length)) return false;
        chart.lines[l] = Object.assign({}, line, { xy: line.xy.slice(0, 2 * keep).concat(xy) });
      }
    }
    takeClock(next);
    render(next);
    return true;
  }

  // The feed. After a break it reconnects a few times, slower each time; the page
  // never floods the teacher's computer.
  let tries = 0;
  let socket = null;
  let askedWidth = 0;
  function chartWidth() {
    return Math.max(100, Math.min(4000, Math.round(($('charts').clientWidth || window.innerWidth) * (window.devicePixelRatio || 1))));
  }
  function connect() {
    const scheme = location.protocol === 'https:' ? 'wss://' : 'ws://';
    askedWidth = chartWidth();
    const ws = new WebSocket(scheme + location.host + base + '/feed?w=' + askedWidth);
    socket = ws;
    ws.onopen = () => { tries = 0; };
    ws.onmessage = (event) => {
      if (ws !== socket) return;
      let ok = false;
      try { ok = apply(JSON.parse(event.data)); } catch (e) { ok = false; }
      if (!ok) again();
    };
    ws.onclose = () => {
      if (ws !== socket) return;
      if (tries >= 20) { $('link').textContent = T.gone; return; }
      $('link').textContent = T.lost;
      tries++;
      setTimeout(connect, Math.min(10000, 500 * tries));
    };
  }
  // A new connection, which begins with the whole run.
  function again() {
    const old = socket;
    socket = null;
    if (old) old.close();
    connect();
  }
  connect();

  // The server thins the lines for the width the page asked for: one much wider or
  // narrower asks again.
  let resizing = 0;
  window.addEventListener('resize', () => {
    if (last) render(last);
    clearTimeout(resizing);
    resizing = setTimeout(() => {
      if (Math.ceil(chartWidth() / 100) !== Math.ceil(askedWidth / 100)) again();
    }, 300);
  });
})();
