import { openFolderDialog } from '../../lib/commands';

export const LINK_TITLE = 'Select folder for holster';
export const CREATE_TITLE = 'Choose where to create the folder';

// The chosen folder's path, or null when the dialog was cancelled, failed or gave nothing usable.
// The dialog's title says what the folder is for: the holster's own, or the new folder's parent.
export async function pickFolder(title: string = LINK_TITLE): Promise<string | null> {
  try {
    const picked = await openFolderDialog(title);
    const path = Array.isArray(picked) ? picked[0] : picked;
    return typeof path === 'string' && path !== '' ? path : null;
  } catch {
    return null;
  }
}
