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

// One typed character inserted into the text area matched by the selector, `count` times.
export const TYPE_KEYS = `
  ${NEXT_FRAME}
  const [selector, count] = arguments;
  const area = document.querySelector(selector);
  area.focus();
  area.setSelectionRange(area.value.length, area.value.length);
  return (async () => {
    const times = [];
    for (let i = 0; i < count; i++) {
      await frame();
      const started = performance.now();
      document.execCommand('insertText', false, 'x');
      await frame();
      times.push(performance.now() - started);
    }
    return times;
  })();`;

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

// Ctrl+V in the window to the save dialog painted.
export const PASTE_TO_DIALOG = `
  ${NEXT_FRAME}
  if (document.activeElement) document.activeElement.blur();
  return (async () => {
    await frame();
    const started = performance.now();
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'v', ctrlKey: true, bubbles: true, cancelable: true }));
    while (!document.querySelector('.save-dialog')) {
      await new Promise((done) => requestAnimationFrame(done));
      if (performance.now() - started > 20000) throw new Error('no save dialog');
    }
    await frame();
    return performance.now() - started;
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
