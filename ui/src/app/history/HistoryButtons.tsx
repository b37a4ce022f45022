import { folderTexts, type Language } from '../../i18n';

interface HistoryButtonsProps {
  language: Language;
  canGoBack: boolean;
  canGoForward: boolean;
  goBack: () => void;
  goForward: () => void;
}

/** ← and → at the start of the top bar: the documents before and after this one. */
export function HistoryButtons(props: HistoryButtonsProps) {
  const texts = folderTexts(props.language);
  return (
    <span className="history-buttons">
      <button
        className="icon"
        title={texts.back}
        aria-label={texts.back}
        disabled={!props.canGoBack}
        onClick={props.goBack}
      >
        <span aria-hidden="true">←</span>
      </button>
      <button
        className="icon"
        title={texts.forward}
        aria-label={texts.forward}
        disabled={!props.canGoForward}
        onClick={props.goForward}
      >
        <span aria-hidden="true">→</span>
      </button>
    </span>
  );
}
