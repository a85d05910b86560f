import { openFolderDialog } from '../../lib/commands';

// The chosen folder's path, or null when the dialog was cancelled, failed or gave nothing usable.
export async function pickFolder(): Promise<string | null> {
  try {
    const picked = await openFolderDialog('Select folder for holster');
    const path = Array.isArray(picked) ? picked[0] : picked;
    return typeof path === 'string' && path !== '' ? path : null;
  } catch {
    return null;
  }
}
