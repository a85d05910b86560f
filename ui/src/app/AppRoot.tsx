import { memo } from 'preact/compat';
import { useCallback, useEffect, useMemo, useRef, useState } from 'preact/hooks';
import { errorText } from '../lib/bridge';
import { closeWindow, dragFileOut } from '../lib/commands';
import type { DraggableFile } from '../lib/commands';
import type { Holster, Task } from '../state/types';
import { FlashMessage } from '../components/FlashMessage/FlashMessage';
import { HolsterList as HolsterListView } from '../components/HolsterList/HolsterList';
import { CopyFilesDialog } from '../components/CopyFilesDialog/CopyFilesDialog';
import { SaveDialog } from '../components/SaveDialog/SaveDialog';
import { Scratchpad } from '../components/Scratchpad/Scratchpad';
import { SectionHandle } from '../components/SectionHandle/SectionHandle';
import { TaskList } from '../components/TaskList/TaskList';
import { TitleBar } from '../components/TitleBar/TitleBar';
import { applyRootFontSize, effectiveFontSize } from './fontSize';
import type { SectionHeights } from './resizeSections';
import { useAppData } from './useAppData';
import { saveHeldItem } from './saveHeldItem';
import { useCopyFlow } from './useCopyFlow';
import { useFlash } from './useFlash';
import { useFlashActionKey } from './useFlashActionKey';
import { explainPasteInField, usePasteShortcut } from './usePasteShortcut';
import { useRemovalUndo } from './undoRemoval';
import { useQuickSave } from './useQuickSave';
import { findActiveHolster, useSaveFlow } from './useSaveFlow';
import { extensionFor } from './saveFileName';
import { useSectionResize } from './useSectionResize';
import { createTypeAhead } from './typeAhead';
import './AppRoot.css';

// A scratchpad keystroke re-renders the root; the lists must not follow.
const HolsterList = memo(HolsterListView);

// Each section may shrink below its share when the handles need room, but never grows above it.
const sectionStyle = (percent: number) => ({ flex: `0 1 ${percent}%` });

export function AppRoot() {
  const { data, isLoaded, latest, updateAppData } = useAppData();
  const { flash, showFlash, dismissFlash, runFlashAction, holdFlash } = useFlash();
  // What is typed while the clipboard is read is kept for the dialog on its way.
  const [typeAhead] = useState(createTypeAhead);
  const [readingClipboard, setReadingClipboard] = useState(false);
  useEffect(() => () => void typeAhead.take(), [typeAhead]);
  // Bumped when a save finds its folder gone, so that the holster's row says so at once.
  const [folderCheck, setFolderCheck] = useState(0);
  const checkFolders = useCallback(() => setFolderCheck((count) => count + 1), []);
  const saves = useSaveFlow(latest, showFlash, checkFolders);
  const removals = useRemovalUndo(latest, updateAppData, showFlash);
  const copies = useCopyFlow(latest, showFlash);
  const dialogOpen = saves.request !== null || copies.files !== null;
  const dialogOpenRef = useRef(dialogOpen);
  dialogOpenRef.current = dialogOpen;
  const areaRef = useRef<HTMLDivElement>(null);
  const onHeights = useCallback(
    (sectionHeights: SectionHeights) => updateAppData({ sectionHeights }),
    [updateAppData],
  );
  const { resizeHandle, beginResize } = useSectionResize(areaRef, latest, onHeights);
  usePasteShortcut(isLoaded, latest, {
    onImage: saves.openImageSave,
    onFiles: copies.openCopy,
    onText: saves.openNoteSave,
    onNothing: showFlash,
    isBlocked: () => dialogOpenRef.current,
    onReading: () => {
      typeAhead.start();
      setReadingClipboard(true);
    },
    onRead: (dialogComing) => {
      setReadingClipboard(false);
      // No save dialog takes the keys: they were for nothing that came.
      if (!dialogComing) typeAhead.take();
    },
  });
  useFlashActionKey(isLoaded && !dialogOpen, runFlashAction);
  const watchingClipboard = useQuickSave(isLoaded, latest, showFlash);

  const fontSize = effectiveFontSize(data.fontSize);
  useEffect(() => applyRootFontSize(fontSize), [fontSize]);

  const onFontSizeChange = useCallback((size: number) => updateAppData({ fontSize: size }), [
    updateAppData,
  ]);
  const onTasksChange = useCallback((tasks: Task[]) => updateAppData({ tasks }), [updateAppData]);
  const onHolstersChange = useCallback(
    (holsters: Holster[]) => updateAppData({ holsters }),
    [updateAppData],
  );
  const onActiveChange = useCallback(
    (activeHolsterId: string | null) => updateAppData({ activeHolsterId }),
    [updateAppData],
  );
  const onDropItem = useCallback(
    (holster: Holster, id: number) => void saveHeldItem(id, holster, showFlash),
    [showFlash],
  );
  const onDragFile = useCallback(
    (file: DraggableFile) => {
      dragFileOut(file).catch((error: unknown) => showFlash(`Error: ${errorText(error)}`));
    },
    [showFlash],
  );
  const onPasteWithoutText = useCallback(() => void explainPasteInField(showFlash), [showFlash]);
  const onHolsterError = useCallback((text: string) => showFlash(`Error: ${text}`), [showFlash]);
  const onTextChange = useCallback(
    (scratchpad: string) => updateAppData({ scratchpad }),
    [updateAppData],
  );
  // The host's close runs the page's close hook, after the keys typed before the click: saving
  // here, at the click, could miss them.
  const onClose = useCallback(() => {
    closeWindow().catch(() => undefined);
  }, []);

  const { holsters, activeHolsterId } = data;
  const activeHolster = useMemo(
    () => findActiveHolster({ holsters, activeHolsterId }),
    [holsters, activeHolsterId],
  );

  if (!isLoaded) {
    return <div class="app-loading text-sm">Loading...</div>;
  }

  const [tasksHeight, holstersHeight, scratchpadHeight] = data.sectionHeights;
  const request = saves.request;
  return (
    <div class="app">
      {/* Behind the open save dialog nothing takes the focus or a click. */}
      <TitleBar
        fontSize={fontSize}
        onFontSizeChange={onFontSizeChange}
        onClose={onClose}
        inert={dialogOpen}
      />
      <div
        ref={areaRef}
        class={`app-sections${resizeHandle !== null ? ' is-resizing' : ''}`}
        inert={dialogOpen}
      >
        <section class="app-section" style={sectionStyle(tasksHeight)}>
          <TaskList tasks={data.tasks} onChange={onTasksChange} onRemoved={removals.onTaskRemoved} />
        </section>
        <SectionHandle index={0} onResizeStart={beginResize} />
        <section class="app-section" style={sectionStyle(holstersHeight)}>
          <HolsterList
            holsters={holsters}
            activeHolsterId={activeHolsterId}
            watchingClipboard={watchingClipboard}
            onHolstersChange={onHolstersChange}
            onActiveChange={onActiveChange}
            onError={onHolsterError}
            onRemoved={removals.onHolsterRemoved}
            onDropItem={onDropItem}
            folderCheck={folderCheck}
          />
        </section>
        <SectionHandle index={1} onResizeStart={beginResize} />
        <section class="app-section" style={sectionStyle(scratchpadHeight)}>
          <Scratchpad
            text={data.scratchpad}
            activeHolster={activeHolster}
            onTextChange={onTextChange}
            onSave={saves.openTextSave}
            onPasteWithoutText={onPasteWithoutText}
          />
        </section>
      </div>
      {readingClipboard && (
        <div class="top-banner app-reading text-sm" role="status">
          Reading the clipboard…
        </div>
      )}
      {flash !== null && (
        // An error comes up as a new alert, which assistive technology announces; a message that
        // replaces one of its kind keeps the banner (and its pulse) as it is.
        <FlashMessage
          key={flash.error ? 'error' : 'message'}
          text={flash.text}
          actionLabel={flash.action?.label ?? null}
          onAction={runFlashAction}
          file={flash.file}
          onDragFile={onDragFile}
          onHold={holdFlash}
          error={flash.error}
          onDismiss={dismissFlash}
        />
      )}
      {copies.files !== null && (
        <CopyFilesDialog
          key={copies.files.id}
          files={copies.files.files}
          counted={copies.counted}
          holsterName={activeHolster?.name ?? null}
          cut={copies.files.cut === true}
          onCopy={copies.confirmCopy}
          onCancel={copies.cancelCopy}
        />
      )}
      {request !== null && (
        <SaveDialog
          key={request.session}
          mode={request.mode}
          holsterName={activeHolster?.name ?? null}
          defaultName={request.defaultName}
          extension={extensionFor(request.mode, request.format)}
          image={request.image}
          note={request.text}
          saving={saves.saving}
          conflict={request.conflict}
          problem={request.problem}
          takeTyped={typeAhead.take}
          onConfirm={saves.confirmSave}
          onCancel={saves.cancelSave}
        />
      )}
    </div>
  );
}
