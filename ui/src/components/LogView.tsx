import { useLayoutEffect, useRef } from 'react';
import { logColor, logTime, shouldFollow } from '../logic';
import type { LogEvent } from '../types';

export function LogView({ logs }: { logs: LogEvent[] }) {
  const ref = useRef<HTMLDivElement>(null);
  const follow = useRef(true);

  const onScroll = () => {
    const el = ref.current;
    if (!el) return;
    follow.current = shouldFollow(el.scrollHeight, el.scrollTop, el.clientHeight);
  };

  // After every line added (also when the oldest leaves as the newest arrives), a following view
  // goes to the bottom.
  useLayoutEffect(() => {
    const el = ref.current;
    if (el && follow.current) el.scrollTop = el.scrollHeight;
  }, [logs]);

  return (
    <div
      ref={ref}
      onScroll={onScroll}
      data-testid="log-view"
      className={
        'min-h-0 flex-1 overflow-y-auto rounded-(--r-ctl) border border-hairline bg-[rgba(7,8,12,0.8)] ' +
        'px-2.5 py-2 font-mono text-[10.5px] leading-[1.65] [font-variant-ligatures:none]'
      }
    >
      {logs.length === 0 ? (
        <div className="text-faint">aguardando eventos…</div>
      ) : (
        logs.map((l, i) => (
          <div key={i} className="flex gap-2">
            <span className="shrink-0 text-faint">{logTime(l.ts)}</span>
            <span
              className="min-w-0 whitespace-pre-wrap wrap-anywhere"
              style={{ color: logColor(l.stream) }}
            >
              {l.line}
            </span>
          </div>
        ))
      )}
    </div>
  );
}

export default LogView;
