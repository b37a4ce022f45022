interface LightboxProps {
  src: string;
  onClose: () => void;
}

export function Lightbox({ src, onClose }: LightboxProps) {
  return (
    <div className="lightbox no-print" onClick={onClose}>
      <img src={src} alt="" />
      <span className="lightbox-tip">点击任意处或按 Esc 关闭</span>
    </div>
  );
}
