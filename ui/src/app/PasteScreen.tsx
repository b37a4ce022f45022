import { withoutByteOrderMark } from './byteOrderMark';

interface PasteScreenProps {
  text: string;
  onChange: (text: string) => void;
  onPreview: () => void;
  onCancel: () => void;
}

export function PasteScreen({ text, onChange, onPreview, onCancel }: PasteScreenProps) {
  return (
    <div className="home">
      <div className="home-card">
        <h1>
          <span aria-hidden="true">📋</span> Paste Markdown
        </h1>
        <textarea
          className="paste-area"
          rows={14}
          placeholder="把 Markdown 粘贴到这里…"
          aria-label="Paste Markdown"
          value={text}
          onChange={(event) => onChange(withoutByteOrderMark(event.target.value))}
          autoFocus
        />
        <div className="home-actions">
          <button className="primary" onClick={onPreview}>
            Preview
          </button>
          <button className="ghost" onClick={onCancel}>
            Cancel
          </button>
        </div>
      </div>
    </div>
  );
}
