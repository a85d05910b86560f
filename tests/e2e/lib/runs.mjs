// Several runs of the program over the same user folders, for behaviour that must survive a
// restart, and the program's own files as a test writes and reads them.
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { home_test, store_path } from './home_runs.mjs';
import { wait_until } from './processes.mjs';

// A test with one set of user folders and any number of program runs on them: `runs.start()`
// starts the next run, `runs.dirs` are the folders.
export function runs_test(name, body, options = {}) {
  return home_test(
    name,
    (home, t) => body({ dirs: home.dirs, start: (launch_options) => home.start(launch_options) }, t),
    options,
  );
}

export { store_path as store_file };
export const geometry_file = (dirs) => path.join(dirs.app_data, 'window_state.json');

// Writes the store file as the program would find it from an earlier run.
export function write_app_data(dirs, app_data) {
  mkdirSync(dirs.app_data, { recursive: true, mode: 0o700 });
  writeFileSync(store_path(dirs), JSON.stringify({ appData: app_data }, null, 2), { mode: 0o600 });
}

export function write_geometry_text(dirs, text) {
  mkdirSync(dirs.app_data, { recursive: true, mode: 0o700 });
  writeFileSync(geometry_file(dirs), text, { mode: 0o600 });
}

export function read_app_data(dirs) {
  try {
    return JSON.parse(readFileSync(store_path(dirs), 'utf8')).appData ?? null;
  } catch {
    return null;
  }
}

// Waits until the saved state satisfies `accept` (the save is debounced) and returns it.
export function saved_app_data(dirs, accept, what = 'the store file to hold the change', timeout_ms = 10000) {
  return wait_until(
    () => {
      const data = read_app_data(dirs);
      return data !== null && accept(data) ? data : null;
    },
    { timeout_ms, interval_ms: 100, what },
  );
}

// A task list in the stored form, with ids that cannot collide with generated ones.
export function tasks_of(texts, done = []) {
  return texts.map((text, index) => ({ id: `t${index}`, text, done: done.includes(text) }));
}
