// A test with one set of user folders and any number of program runs on them, for what must
// survive a restart. `home.start()` starts the next run; every run is stopped and the folders
// are removed at the end; a failure keeps a screenshot and the output of every run.
import { test, after } from 'node:test';
import path from 'node:path';
import { launch } from './app.mjs';
import { release_display } from './display.mjs';
import { keep_evidence } from './evidence.mjs';
import { make_user_dirs } from './paths.mjs';

let display_release_registered = false;

export const store_path = (dirs) => path.join(dirs.app_data, 'kelvarn.json');

export function home_test(name, body, options = {}) {
  if (!display_release_registered) {
    display_release_registered = true;
    after(() => release_display());
  }
  return test(name, options, async (t) => {
    const dirs = make_user_dirs();
    const apps = [];
    const home = {
      dirs,
      async start(launch_options = {}) {
        const app = await launch({ ...launch_options, dirs });
        apps.push(app);
        return app;
      },
    };
    try {
      await body(home, t);
    } catch (error) {
      const output = apps.map((app) => app.output()).join('\n--- next run ---\n');
      await keep_evidence(name, apps.at(-1)?.display, { output });
      throw error;
    } finally {
      for (const app of apps) await app.close();
      dirs.remove();
    }
  });
}
