// The X CLIPBOARD as another program holds it. xclip runs in the foreground (-quiet) and is
// tracked, so it is stopped when the clipboard is cleared or the test process ends.
import { start, stop, run, wait_until } from './processes.mjs';

export class Clipboard {
  constructor(display) {
    this.display_ = display;
    this.owner_ = null;
  }

  env_() {
    return { ...process.env, DISPLAY: this.display_ };
  }

  async hold_(args, input) {
    await this.clear();
    const owner = start('xclip', ['-quiet', '-selection', 'clipboard', ...args], {
      env: this.env_(),
      stdio: [input === undefined ? 'ignore' : 'pipe', 'pipe', 'pipe'],
    });
    if (input !== undefined) owner.stdin.end(input);
    this.owner_ = owner;
    await wait_until(async () => (await this.targets()).length > 0, {
      timeout_ms: 5000,
      what: `xclip to own the clipboard (${owner.output.trim()})`,
    });
  }

  // Offers the PNG file at `file` as image/png.
  hold_png_file(file) {
    return this.hold_(['-t', 'image/png', '-i', file]);
  }

  // Offers bytes under any target, e.g. image/bmp.
  hold_bytes(target, bytes) {
    return this.hold_(['-t', target, '-i'], bytes);
  }

  hold_text(text) {
    return this.hold_(['-i'], text);
  }

  async targets() {
    const result = await run('xclip', ['-o', '-selection', 'clipboard', '-t', 'TARGETS'], {
      env: this.env_(),
      timeout_ms: 3000,
    });
    return result.code === 0 ? result.stdout.split('\n').filter(Boolean) : [];
  }

  // Ends the owner, which leaves the clipboard without an owner and so empty.
  async clear() {
    const owner = this.owner_;
    this.owner_ = null;
    await stop(owner);
  }
}
