// A real web browser showing a local page with one picture, for drags from a web page. It gets
// a fresh profile and its own home in `dir`, and no network: every host name fails to resolve,
// so nothing it is shown can be fetched.
import { copyFileSync, mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { start, stop } from './processes.mjs';
import { find_window, window_geometry } from './x11.mjs';

const READY_TITLE = 'picture-page-ready';

// The picture is shown enlarged over the whole page, so that a press anywhere in the page is on
// it; a drag still carries the picture's own file. The title says when the picture has loaded.
function write_page(dir, picture_name) {
  const page = path.join(dir, 'picture.html');
  writeFileSync(
    page,
    `<!doctype html><html><head><title>loading</title>
<style>html, body { margin: 0; height: 100%; } img { display: block; width: 100%; height: 100%; }</style>
</head><body><img id="picture" alt="" src="${picture_name}">
<script>
const picture = document.getElementById('picture');
const ready = () => { document.title = '${READY_TITLE}'; };
if (picture.complete && picture.naturalWidth > 0) ready(); else picture.addEventListener('load', ready);
</script></body></html>`,
  );
  return page;
}

export async function open_picture_page(display, dir, picture_file, { x = 40, y = 40, width = 480, height = 360 } = {}) {
  mkdirSync(dir, { recursive: true });
  const picture_name = path.basename(picture_file);
  copyFileSync(picture_file, path.join(dir, picture_name));
  const page = write_page(dir, picture_name);
  const home = path.join(dir, 'home');
  mkdirSync(home, { recursive: true });
  const env = { ...process.env, DISPLAY: display, HOME: home, XDG_CONFIG_HOME: path.join(home, '.config'), XDG_CACHE_HOME: path.join(home, '.cache') };
  for (const key of ['WAYLAND_DISPLAY', 'DBUS_SESSION_BUS_ADDRESS', 'XAUTHORITY']) delete env[key];
  const child = start(
    'chromium',
    [
      // The tests run as root, where the browser refuses its sandbox.
      '--no-sandbox',
      '--test-type',
      `--user-data-dir=${path.join(dir, 'profile')}`,
      '--no-first-run',
      '--no-default-browser-check',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--disable-gpu',
      '--password-store=basic',
      '--host-resolver-rules=MAP * ~NOTFOUND',
      '--ozone-platform=x11',
      `--window-position=${x},${y}`,
      `--window-size=${width},${height}`,
      `--app=${pathToFileURL(page).href}`,
    ],
    { env },
  );
  let id;
  try {
    id = await find_window(display, READY_TITLE, 30000);
  } catch (error) {
    await stop(child, 5000);
    throw new Error(`${error.message}; the browser said: ${child.output.slice(-2000)}`);
  }
  const at = await window_geometry(display, id);
  return {
    child,
    // A point on the picture: the lower middle of the window, below anything the browser may
    // show above the page.
    on_picture: { x: at.x + at.width / 2, y: at.y + (at.height * 2) / 3 },
    output: () => child.output,
    close: () => stop(child, 5000),
  };
}
