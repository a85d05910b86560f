// The desktop's session manager ends the session (a logout): the panel lets it end, closes as its
// close button does with what was typed just before in the files, and says when it is done.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { start_shared_driver } from './lib/app.mjs';
import { home_test, store_path } from './lib/home_runs.mjs';
import { view_when } from './lib/main_view.mjs';
import { wait_until } from './lib/processes.mjs';
import { SCRATCHPAD } from './lib/scratchpad.mjs';
import { start_session_manager_stand_in } from './lib/session_manager.mjs';
import { click, element, focus_window, type_text } from './lib/user_input.mjs';
import { find_window } from './lib/x11.mjs';

home_test('a logout right after typing keeps the typed text and the session manager is answered', async (home) => {
  const shared = await start_shared_driver(home.dirs);
  let manager = null;
  try {
    manager = await start_session_manager_stand_in(shared.bus);
    const app = await home.start({ shared });
    await view_when(app, (view) => view.loaded, 'the main view');
    // Other clients on the bus (the accessibility bus launcher) register too.
    const registered = await wait_until(
      () => manager.calls().find((call) => call.method === 'RegisterClient' && call.app_id === 'com.kelvarn.app'),
      { what: 'the panel registered with the session manager' },
    );
    const typed = 'typed before the logout';
    await click(await element(app, SCRATCHPAD));
    await focus_window(app.display, await find_window(app.display));
    await type_text(app.display, typed);
    manager.logout();
    assert.equal(await app.wait_for_exit(15000), true, 'the program ended');

    assert.equal(JSON.parse(readFileSync(store_path(home.dirs), 'utf8')).appData.scratchpad, typed);
    const calls = manager.calls().filter((call) => call.client === registered.client);
    assert.deepEqual(
      calls.map(({ method, phase, is_ok, known }) => [method, phase ?? is_ok ?? known ?? null]),
      [
        ['RegisterClient', null],
        ['EndSessionResponse', 'query'],
        ['EndSessionResponse', 'end'],
        ['UnregisterClient', 'yes'],
      ],
    );
    assert.ok(calls.filter((call) => call.method === 'EndSessionResponse').every((call) => call.is_ok === 'true'));
  } catch (error) {
    if (manager) error.message += `\n--- session manager stand-in ---\n${manager.output()}`;
    throw error;
  } finally {
    await manager?.stop();
    await shared.stop();
  }
});

// The session manager gives the id it started the panel with in DESKTOP_AUTOSTART_ID; a program
// the panel starts must not take it up as its own.
home_test('a program the panel starts does not inherit the session manager start id', async (home) => {
  const recorded = path.join(home.dirs.root, 'folder-handler-env');
  const handler = path.join(home.dirs.root, 'folder-handler');
  writeFileSync(handler, `#!/bin/sh\nenv > '${recorded}.part' && mv '${recorded}.part' '${recorded}'\n`, { mode: 0o755 });
  mkdirSync(path.join(home.dirs.data, 'applications'), { recursive: true });
  writeFileSync(
    path.join(home.dirs.data, 'applications', 'env-recorder.desktop'),
    `[Desktop Entry]\nType=Application\nName=Env recorder\nExec=${handler} %U\nMimeType=inode/directory;\n`,
  );
  writeFileSync(path.join(home.dirs.config, 'mimeapps.list'), '[Default Applications]\ninode/directory=env-recorder.desktop\n');

  const app = await home.start({ env: { DESKTOP_AUTOSTART_ID: 'start-id-from-the-session-manager' } });
  await view_when(app, (view) => view.loaded, 'the main view');
  assert.deepEqual(await app.invoke('open_in_explorer', { path: home.dirs.home }), { ok: true, v: null });
  const env = await wait_until(() => existsSync(recorded) && readFileSync(recorded, 'utf8'), {
    what: 'the folder program to have started',
  });
  const names = env.split('\n').map((line) => line.split('=')[0]);
  assert.ok(names.includes('XDG_DATA_HOME'), 'the folder program got the panel environment');
  assert.ok(!names.includes('DESKTOP_AUTOSTART_ID'), 'the start id was passed on');
});
