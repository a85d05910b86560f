// Program runs for the suite, on the end-to-end harness: a test on a fresh program, and a series
// of many short runs on one set of user folders and one driver (kill loops), where a run costs
// little more than the program's own start.
import { launch, app_test, start_shared_driver } from '../../e2e/lib/app.mjs';
import { make_user_dirs } from '../../e2e/lib/paths.mjs';
import { sleep } from '../../e2e/lib/processes.mjs';

const START_ATTEMPTS = 3;

// The harness already retries a session start; this also retries a page that never came up,
// seen now and then on a loaded machine.
export async function launch_with_retry(options = {}) {
  let last_error;
  for (let attempt = 0; attempt < START_ATTEMPTS; ++attempt) {
    try {
      return await launch(options);
    } catch (error) {
      last_error = error;
    }
  }
  throw last_error;
}

export { app_test as program_test };

const SERIES_ATTEMPTS = 6;

export class RunSeries {
  constructor(dirs) {
    this.dirs = dirs;
    this.shared = null;
    this.restarts = 0;
  }

  static async open() {
    const series = new RunSeries(make_user_dirs());
    try {
      series.shared = await start_shared_driver(series.dirs);
    } catch (error) {
      series.dirs.remove();
      throw error;
    }
    return series;
  }

  // Starts the program, runs `body(app)` and ends the program (if the body has not killed it).
  // A start that fails is tried again on a fresh driver: the driver now and then refuses a
  // session right after the previous program died, in bursts that once outlasted four tries
  // 700 kills into a long loop on a loaded machine.
  async run(body) {
    let app = null;
    for (let attempt = 1; app === null; ++attempt) {
      try {
        app = await launch({ dirs: this.dirs, shared: this.shared });
      } catch (error) {
        if (attempt >= SERIES_ATTEMPTS) throw error;
        this.restarts += 1;
        await this.shared.stop();
        await sleep(1500 * attempt);
        this.shared = await start_shared_driver(this.dirs);
      }
    }
    try {
      return await body(app);
    } finally {
      await app.close();
    }
  }

  async close() {
    await this.shared?.stop();
    this.dirs.remove();
  }
}
