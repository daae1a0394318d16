/// <reference types="vitest/config" />
import { defineConfig } from 'vite';
import tailwindcss from '@tailwindcss/vite';

// The build output (ui/dist) is embedded in the setup program: one entry document, the entry
// script with what the first screen needs, the scripts it loads after (the later screens), one
// style sheet and the eleven font files, nothing inlined.
export default defineConfig({
  base: '/',
  plugins: [tailwindcss()],
  // `npm run dev`: the page for a development build of the setup program, which loads it from
  // http://localhost:1430/; another port would not be loaded, hence no fallback to a free one.
  server: { host: 'localhost', port: 1430, strictPort: true },
  oxc: {
    jsx: { runtime: 'automatic' },
  },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
    reportCompressedSize: false,
    rolldownOptions: {
      onwarn(warning, warn) {
        // framer-motion's "use client" directives mean nothing in a plain page.
        if (warning.code === 'MODULE_LEVEL_DIRECTIVE') return;
        warn(warning);
      },
      output: {
        // The texts' accents and dashes as escapes: a script of ASCII only is held and parsed by
        // the web view as 8-bit text, one with a single character beyond Latin-1 as 16-bit text,
        // which its script engine parses and compiles measurably slower at start-up.
        charset: 'ascii',
        entryFileNames: 'assets/[name]-[hash].js',
        chunkFileNames: 'assets/[name]-[hash].js',
        assetFileNames: 'assets/[name]-[hash][extname]',
      },
    },
  },
  test: {
    environment: 'jsdom',
    include: ['src/**/*.test.{ts,tsx}'],
    setupFiles: ['src/test/setup.ts'],
    testTimeout: 20000,
  },
});
