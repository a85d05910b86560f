// Puts plain text on the clipboard. Failures are not reported: the user sees nothing either way.
export async function copyText(text: string): Promise<void> {
  try {
    if (navigator.clipboard?.writeText) {
      await navigator.clipboard.writeText(text);
      return;
    }
  } catch {
    // Refused (no permission, no user gesture): try the older way below.
  }
  copyWithSelection(text);
}

// The older way: select the text in a hidden text area and let the page copy the selection.
function copyWithSelection(text: string): void {
  const previousFocus = document.activeElement as HTMLElement | null;
  const area = document.createElement('textarea');
  area.value = text;
  area.setAttribute('readonly', '');
  area.setAttribute('aria-hidden', 'true');
  area.style.position = 'fixed';
  area.style.top = '-1000px';
  area.style.opacity = '0';
  document.body.appendChild(area);
  try {
    area.select();
    document.execCommand('copy');
  } catch {
    // Nothing more to try.
  } finally {
    area.remove();
    previousFocus?.focus?.();
  }
}
