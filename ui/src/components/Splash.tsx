import { m } from 'framer-motion';
import type { Intro } from '../hooks/useIntro';
import { Breathing } from './Breathing';

/** The intro layer: above everything, ignoring the pointer, one tile in the middle. */
export function Splash({ tile, overlay }: Pick<Intro, 'tile' | 'overlay'>) {
  return (
    <div data-testid="intro" className="pointer-events-none fixed inset-0 z-[12000] flex items-center justify-center">
      <m.div
        className="beacon h-20 w-20 rounded-[24px] bg-surface-2"
        style={{ willChange: 'transform, opacity' }}
        initial={{ scale: 0.4, opacity: 0 }}
        animate={tile}
      >
        <Breathing className="absolute inset-4 rounded-[14px] [background:var(--aurora)]" period="2.4s" />
        <m.div
          className="absolute inset-0 rounded-[24px] [background:var(--aurora)]"
          initial={{ opacity: 0 }}
          animate={overlay}
        />
      </m.div>
    </div>
  );
}

export default Splash;
