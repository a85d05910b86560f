import { memo } from 'preact/compat';
import { useCallback, useEffect, useMemo, useRef } from 'preact/hooks';
import { closeWindow } from '../lib/commands';
import type { Holster, Task } from '../state/types';
import { FlashMessage } from '../components/FlashMessage/FlashMessage';
import { HolsterList as HolsterListView } from '../components/HolsterList/HolsterList';
import { SaveDialog } from '../components/SaveDialog/SaveDialog';
import { Scratchpad } from '../components/Scratchpad/Scratchpad';
import { SectionHandle } from '../components/SectionHandle/SectionHandle';
import { TaskList } from '../components/TaskList/TaskList';
import { TitleBar } from '../components/TitleBar/TitleBar';
import { applyRootFontSize, effectiveFontSize } from './fontSize';
import type { SectionHeights } from './resizeSections';
import { useAppData } from './useAppData';
import { useFlash } from './useFlash';
import { useFlashActionKey } from './useFlashActionKey';
import { usePasteShortcut } from './usePasteShortcut';
import { useRemovalUndo } from './undoRemoval';
import { useQuickSave } from './useQuickSave';
import { findActiveHolster, useSaveFlow } from './useSaveFlow';
import { extensionFor } from './saveFileName';
import { useSectionResize } from './useSectionResize';
import './AppRoot.css';

// A scratchpad keystroke re-renders the root; the lists must not follow.
const HolsterList = memo(HolsterListView);

// Each section may shrink below its share when the handles need room, but never grows above it.
const sectionStyle = (percent: number) => ({ flex: `0 1 ${percent}%` });

export function AppRoot() {
  const { data, isLoaded, latest, updateAppData, saveBeforeClose } = useAppData();
  const { flash, showFlash, runFlashAction } = useFlash();
  const saves = useSaveFlow(latest, showFlash);
  const removals = useRemovalUndo(latest, updateAppData, showFlash);
  const dialogOpen = saves.request !== null;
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
    onNothing: showFlash,
    isBlocked: () => dialogOpenRef.current,
  });
  useFlashActionKey(isLoaded && !dialogOpen, runFlashAction);
  useQuickSave(isLoaded, latest, showFlash);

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
  const onHolsterError = useCallback((text: string) => showFlash(`Error: ${text}`), [showFlash]);
  const onTextChange = useCallback(
    (scratchpad: string) => updateAppData({ scratchpad }),
    [updateAppData],
  );
  // The host also runs this when the window closes; after this one nothing is left pending.
  const onClose = useCallback(() => {
    void saveBeforeClose().then(() => closeWindow().catch(() => undefined));
  }, [saveBeforeClose]);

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
            onHolstersChange={onHolstersChange}
            onActiveChange={onActiveChange}
            onError={onHolsterError}
            onRemoved={removals.onHolsterRemoved}
          />
        </section>
        <SectionHandle index={1} onResizeStart={beginResize} />
        <section class="app-section" style={sectionStyle(scratchpadHeight)}>
          <Scratchpad
            text={data.scratchpad}
            activeHolster={activeHolster}
            onTextChange={onTextChange}
            onSave={saves.openTextSave}
          />
        </section>
      </div>
      {flash !== null && (
        <FlashMessage
          text={flash.text}
          actionLabel={flash.action?.label ?? null}
          onAction={runFlashAction}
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
          saving={saves.saving}
          conflict={request.conflict}
          onConfirm={saves.confirmSave}
          onCancel={saves.cancelSave}
        />
      )}
    </div>
  );
}
