// Program runs for the suite, on the end-to-end harness: a test on a fresh program, and a series
// of many short runs on one set of user folders and one driver (kill loops), where a run costs
// little more than the program's own start.
import { launch, app_test, start_shared_driver } from '../../e2e/lib/app.mjs';
import { make_user_dirs } from '../../e2e/lib/paths.mjs';

export { app_test as program_test };

export class RunSeries {
  constructor(dirs) {
    this.dirs = dirs;
    this.shared = null;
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
  async run(body) {
    const app = await launch({ dirs: this.dirs, shared: this.shared });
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
