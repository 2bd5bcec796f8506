// Reads a picture table packed by the game (vector_picture.hpp) through the
// page's own reader in canvas_renderer.js and prints what the page would draw,
// as JSON: the native test compares it with the table it packed.
//
//   node unpack-pictures.mjs CANVAS_RENDERER_JS NUMBERS_F32 BYTES
import { readFileSync } from "node:fs";
import vm from "node:vm";

const [rendererPath, numbersPath, bytesPath] = process.argv.slice(2);
const context = { TextDecoder, globalThis: {} };
vm.createContext(context);
vm.runInContext(readFileSync(rendererPath, "utf8"), context);
const raw = readFileSync(numbersPath);
const numbers = new Float32Array(raw.buffer, raw.byteOffset, raw.byteLength / 4);
const bytes = new Uint8Array(readFileSync(bytesPath));
const pictures = context.globalThis.TileriseCanvas.unpackPictures(numbers, bytes);
process.stdout.write(JSON.stringify(pictures));
