// Scripts run in the page that time one interaction from its start to the next painted frame
// (two animation frames: the first runs before the paint that shows the change, the second
// after it). Each returns the list of times in ms.
export const NEXT_FRAME = 'const frame = () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));';

// Enter in the add field; `count` tasks are added one after another.
export const ADD_TASKS = `
  ${NEXT_FRAME}
  const [count] = arguments;
  const field = document.querySelector('.task-add__input');
  const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
  return (async () => {
    const times = [];
    for (let i = 0; i < count; i++) {
      field.focus();
      setValue.call(field, 'bench task ' + i);
      field.dispatchEvent(new Event('input', { bubbles: true }));
      await frame();
      const started = performance.now();
      field.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true }));
      await frame();
      times.push(performance.now() - started);
    }
    return times;
  })();`;

// A click on the first open task's check box, `count` times (each tick shows a different task).
export const TICK_TASKS = `
  ${NEXT_FRAME}
  const [count] = arguments;
  return (async () => {
    const times = [];
    for (let i = 0; i < count; i++) {
      const box = document.querySelector('.task-row:not(.is-done) [role="checkbox"]');
      await frame();
      const started = performance.now();
      box.click();
      await frame();
      times.push(performance.now() - started);
    }
    return times;
  })();`;

// Puts the caret at the end of the text field or editor in `area`, as Ctrl+End does.
const CARET_TO_END = `
  const caretToEnd = (area) => {
    area.focus();
    if (area instanceof HTMLTextAreaElement) area.setSelectionRange(area.value.length, area.value.length);
    else area.dispatchEvent(new KeyboardEvent('keydown', { key: 'End', code: 'End', keyCode: 35, ctrlKey: true, bubbles: true, cancelable: true }));
  };`;

// Puts the focus and the caret at the end of the text area or editor matched by the selector,
// for the real key presses of ARM_KEY.
export const CARET_AT_END = `
  ${NEXT_FRAME}
  ${CARET_TO_END}
  caretToEnd(document.querySelector(arguments[0]));
  return frame().then(() => true);`;

// Readies a timing of the next real key press: from the press as the page receives it to the
// frame painted after the engine and the page have handled it (the typed character is inserted in
// the same task as the press). KEY_TIME then answers it.
export const ARM_KEY = `
  ${NEXT_FRAME}
  window.__key = new Promise((resolve, reject) => {
    const onKey = () => {
      window.removeEventListener('keydown', onKey, true);
      const started = performance.now();
      setTimeout(() => frame().then(() => resolve(performance.now() - started)), 0);
    };
    window.addEventListener('keydown', onKey, true);
    setTimeout(() => reject(new Error('no key within 60 s')), 60000);
  });
  return frame().then(() => true);`;

export const KEY_TIME = 'return window.__key;';

// Replaces the whole page with a bare text area holding `text`: the baseline of typing.
export const BARE_TEXTAREA = `
  const [text] = arguments;
  document.body.replaceChildren();
  const area = document.createElement('textarea');
  area.id = 'bare';
  area.style.cssText = 'width: 100%; height: 300px';
  area.value = text;
  document.body.appendChild(area);
  return true;`;

// Readies a timing of a real Ctrl+V pasting text into the text area or editor matched by the
// selector, which is first emptied as Ctrl+A and Backspace empty it: from the key press as the
// page receives it to the frame after the paste was handled. PASTE_TIME then answers it.
export const ARM_PASTE = `
  ${NEXT_FRAME}
  ${CARET_TO_END}
  const [selector] = arguments;
  const area = document.querySelector(selector);
  if (area instanceof HTMLTextAreaElement) area.value = '';
  else {
    area.focus();
    const key = (key, keyCode, ctrlKey) =>
      area.dispatchEvent(new KeyboardEvent('keydown', { key, keyCode, ctrlKey, bubbles: true, cancelable: true }));
    key('a', 65, true);
    key('Backspace', 8, false);
  }
  caretToEnd(area);
  window.__pasted = new Promise((resolve, reject) => {
    let started = null;
    const onKey = (event) => {
      if (event.ctrlKey && event.key === 'v') started = performance.now();
    };
    const onPaste = () => {
      window.removeEventListener('keydown', onKey, true);
      window.removeEventListener('paste', onPaste, true);
      frame().then(() => resolve(performance.now() - started));
    };
    window.addEventListener('keydown', onKey, true);
    window.addEventListener('paste', onPaste, true);
    setTimeout(() => reject(new Error('no paste within 120 s')), 120000);
  });
  return frame().then(() => true);`;

export const PASTE_TIME = 'return window.__pasted;';

// Ctrl+V in the window to the save dialog painted, and on to its preview of the picture painted
// (decoded and drawn; it may come a frame or more after the dialog).
export const PASTE_TO_DIALOG = `
  ${NEXT_FRAME}
  if (document.activeElement) document.activeElement.blur();
  const shown = (img) => img && img.complete && img.naturalWidth > 0;
  const wait = async (ready, what, started) => {
    while (!ready()) {
      await new Promise((done) => requestAnimationFrame(done));
      if (performance.now() - started > 20000) throw new Error('no ' + what);
    }
    await frame();
    return performance.now() - started;
  };
  return (async () => {
    await frame();
    const started = performance.now();
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'v', ctrlKey: true, bubbles: true, cancelable: true }));
    const dialog = await wait(() => document.querySelector('.save-dialog'), 'save dialog', started);
    const preview = await wait(
      () => shown(document.querySelector('.image-preview-picture')),
      'preview',
      started,
    );
    return { dialog, preview };
  })();`;

// Save in the open dialog to the flash message painted (no flash may be showing at the start).
export const SAVE_TO_FLASH = `
  ${NEXT_FRAME}
  return (async () => {
    await frame();
    const started = performance.now();
    document.querySelector('.save-dialog-save').click();
    while (!document.querySelector('.flash-message')) {
      await new Promise((done) => requestAnimationFrame(done));
      if (performance.now() - started > 20000) throw new Error('no flash message');
    }
    await frame();
    return { ms: performance.now() - started, text: document.querySelector('.flash-message').textContent };
  })();`;
