// What the page may do and what it may not: every granted operation passes the access check,
// the listed others are refused with the exact text, nothing outside the program's own origin is
// reached, and the program's files are private.
import assert from 'node:assert/strict';
import http from 'node:http';
import path from 'node:path';
import { sleep, wait_until } from '../e2e/lib/processes.mjs';
import { find_window, request_close } from '../e2e/lib/x11.mjs';
import { program_test } from './lib/app_run.mjs';
import { GRANTED_COMMANDS, REFUSED_COMMANDS, DISRUPTIVE, refusal } from './lib/grants.mjs';
import { file_mode } from './lib/store_file.mjs';

// The call's outcome, or "pending" when it has not settled after `wait_ms` (a refusal is
// immediate, so a call still running has passed the access check).
const SETTLE_SCRIPT = `
  const [command, args, wait_ms] = arguments;
  return Promise.race([
    window.__KELVARN_INTERNALS__.invoke(command, args).then(
      (v) => ({ ok: true }), (e) => ({ ok: false, e: typeof e === 'string' ? e : 'not a string: ' + e })),
    new Promise((resolve) => setTimeout(() => resolve({ pending: true }), wait_ms)),
  ]);`;

program_test('every granted operation passes the access check', async (app) => {
  const passed = [];
  for (const command of GRANTED_COMMANDS) {
    if (command === 'plugin:window|close') {
      // The last call: the program may end before it answers.
      const outcome = await app.script(SETTLE_SCRIPT, command, {}, 2000).catch(() => ({ ended: true }));
      assert.notEqual(outcome.e, refusal(command), command);
      passed.push(command);
      break;
    }
    const outcome = await app.script(SETTLE_SCRIPT, command, {}, DISRUPTIVE.has(command) ? 1500 : 5000);
    assert.equal(outcome.ok === false && /not allowed by ACL/.test(outcome.e), false, `${command}: ${outcome.e}`);
    if (outcome.ok === false) assert.equal(typeof outcome.e, 'string', command);
    passed.push(command);
  }
  assert.equal(passed.length, 106);
});

program_test('operations outside the access list are refused with the exact text', async (app, t) => {
  for (const command of REFUSED_COMMANDS) {
    await t.test(command, async () => {
      assert.deepEqual(await app.invoke(command, {}), { ok: false, e: refusal(command) });
    });
  }
});

// Counts every request a local server receives.
async function start_witness_server() {
  const server = http.createServer((request, response) => {
    server.requests.push(request.url);
    response.end('reached');
  });
  server.requests = [];
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, port: server.address().port };
}

const FETCH_SCRIPT = `
  const [url] = arguments;
  return fetch(url).then((r) => 'fetched ' + r.status, (e) => 'refused');`;

const LOAD_SCRIPT = `
  const [base] = arguments;
  for (const [tag, attribute] of [['img', 'src'], ['script', 'src'], ['iframe', 'src'], ['link', 'href']]) {
    for (const scheme of ['http', 'https']) {
      const element = document.createElement(tag);
      if (tag === 'link') element.rel = 'stylesheet';
      element[attribute] = base.replace('http', scheme) + '/' + tag;
      document.body.appendChild(element);
    }
  }
  const file = document.createElement('img');
  file.src = 'file:///etc/hostname';
  document.body.appendChild(file);
  return true;`;

program_test('the page reaches nothing outside its own origin', async (app) => {
  const { server, port } = await start_witness_server();
  try {
    const base = `http://127.0.0.1:${port}`;
    const origin = await app.session.getCurrentUrl();
    for (const url of [`${base}/fetch`, `https://127.0.0.1:${port}/fetch`, 'file:///etc/hostname']) {
      assert.equal(await app.script(FETCH_SCRIPT, url), 'refused', url);
    }
    await app.script(LOAD_SCRIPT, base);
    await app.script(`window.location.href = arguments[0]; return true;`, `${base}/navigate`);
    await sleep(2500);
    await app.script(`window.open(arguments[0]); return true;`, `${base}/open`).catch(() => {});
    await sleep(1500);
    assert.equal(await app.session.getCurrentUrl(), origin, 'the page stayed where it was');
    assert.deepEqual(server.requests, [], 'the local server received no request');
  } finally {
    server.close();
  }
});

program_test('alert shows nothing and confirm is refused', async (app) => {
  await app.script(`alert('hello'); return true;`);
  // A dialog left open would make every further script fail with "unexpected alert open".
  await sleep(500);
  assert.equal(await app.script('return 1 + 1'), 2);
  await assert.rejects(app.session.switchTo().alert(), 'no dialog is open');
  const confirmed = await app.script(`
    return Promise.resolve(window.confirm('sure?')).then(
      (v) => ({ ok: true, v }), (e) => ({ ok: false, e: String(e) }));`);
  assert.deepEqual(confirmed, { ok: false, e: refusal('plugin:dialog|confirm') });
});

program_test('the program writes its files for the owner only', async (app) => {
  const store = await app.invoke('plugin:store|load', { path: 'kelvarn.json', options: { autoSave: false, defaults: {} } });
  assert.equal(store.ok, true);
  assert.equal((await app.invoke('plugin:store|set', { rid: store.v, key: 'secret', value: 'api key' })).ok, true);
  assert.deepEqual(await app.invoke('plugin:store|save', { rid: store.v }), { ok: true, v: null });
  await request_close(app.display, await find_window(app.display));
  await wait_until(() => app.wait_for_exit(100), { timeout_ms: 15000, what: 'the program to end' });
  for (const name of ['kelvarn.json', 'window_state.json']) {
    assert.equal(file_mode(path.join(app.dirs.app_data, name)).toString(8), '600', name);
  }
});
