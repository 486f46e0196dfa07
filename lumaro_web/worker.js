// The workbench's worker: it compiles the module once and runs each program in an instance of
// its own, so that every run starts from the program's first state, as a new process does.
// The files of a run live in the instance's memory only; standard input is empty; standard
// output and error are gathered byte for byte. Appended to the module's script (lumaroModule).
'use strict';

let compiled = null;

// Bytes that grow as a program writes them.
function byteSink() {
  let bytes = new Uint8Array(1 << 16);
  let length = 0;
  return {
    push(byte) {
      if (length === bytes.length) {
        const larger = new Uint8Array(bytes.length * 2);
        larger.set(bytes);
        bytes = larger;
      }
      bytes[length++] = byte;
    },
    pushAll(piece) {
      if (length + piece.length > bytes.length) {
        let size = bytes.length;
        while (size < length + piece.length) size *= 2;
        const larger = new Uint8Array(size);
        larger.set(bytes.subarray(0, length));
        bytes = larger;
      }
      bytes.set(piece, length);
      length += piece.length;
    },
    get length() { return length; },
    cut(at) { length = Math.min(length, at); },
    bytes() { return bytes.slice(0, length); },
  };
}

// Ends a run of backoff-trace5 before the slot given: the trace has no end of its own, and a
// reader that stops after a whole slot, as `backoff-chart --slots 0-N` does, is what it is for.
// The run ends there as `backoff-trace5 | head` ends: cleanly, without a word on its output.
class slotLimitReached extends Error {}

// A writer of whole pieces into out that throws slotLimitReached, with out cut before the
// hyphen line that opens the slot, at the header of the slot given.
function slotLimiter(out, slots) {
  const header = 'Checking time slot: ';
  let line = '';  // the first bytes of the line being written
  let lineStart = 0;
  let previousLineStart = 0;
  return (piece) => {
    const base = out.length;
    for (let i = 0; i < piece.length; ++i) {
      const byte = piece[i];
      if (byte !== 10) {
        if (line.length < 40) line += String.fromCharCode(byte);
        continue;
      }
      if (line.startsWith(header) && Number(line.slice(header.length)) >= slots) {
        out.pushAll(piece.subarray(0, i + 1));
        out.cut(previousLineStart);
        throw new slotLimitReached();
      }
      previousLineStart = lineStart;
      lineStart = base + i + 1;
      line = '';
    }
    out.pushAll(piece);
  };
}

function makeFolders(FS, path) {
  const parts = path.split('/').slice(0, -1);
  let folder = '';
  for (const part of parts) {
    folder += (folder ? '/' : '') + part;
    try {
      FS.mkdir(folder);
    } catch {
      // there already
    }
  }
}

// Every file under folder, by its path relative to it.
function filesUnder(FS, folder, prefix, found) {
  for (const name of FS.readdir(folder)) {
    if (name === '.' || name === '..') continue;
    const path = folder + '/' + name;
    const stat = FS.stat(path);
    if (FS.isDir(stat.mode)) {
      filesUnder(FS, path, prefix + name + '/', found);
    } else if (FS.isFile(stat.mode)) {
      found[prefix + name] = FS.readFile(path);
    }
  }
  return found;
}

function sameBytes(a, b) {
  if (!a || a.length !== b.length) return false;
  for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
  return true;
}

let progressShown = 0;

function reportProgress(sink, id) {
  if (id && sink.length - progressShown >= 1 << 16) {
    progressShown = sink.length;
    self.postMessage({ kind: 'progress', id, bytes: sink.length });
  }
}

// Makes the standard stream take each write(2) whole, by write(piece): a byte at a time costs
// a call per byte of a page of megabytes. An exception that write throws ends the program.
function wholeWrites(stream, sink, id, write) {
  stream.stream_ops = Object.assign({}, stream.stream_ops, {
    write(_stream, buffer, offset, length) {
      write(buffer.subarray(offset, offset + length));
      reportProgress(sink, id);
      return length;
    },
  });
}

async function runOnce(request) {
  const out = byteSink();
  const err = byteSink();
  const writeOut = request.slots ? slotLimiter(out, request.slots) : (piece) => out.pushAll(piece);
  let status = null;
  let stoppedAfterSlots = false;
  progressShown = 0;
  const options = {
    noInitialRun: true,
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled));
      return {};
    },
    preRun: [() => {
      const FS = options.FS;
      FS.init(() => null, (byte) => out.push(byte), (byte) => err.push(byte));
      wholeWrites(FS.streams[1], out, request.id, writeOut);
      wholeWrites(FS.streams[2], err, 0, (piece) => err.pushAll(piece));
    }],
    onExit(code) { status = code; },
    quit(code, toThrow) { throw toThrow; },
  };
  const module = await lumaroModule(options);
  const FS = module.FS;
  FS.mkdir('/work');
  FS.chdir('/work');
  const inputs = {};
  for (const [name, content] of Object.entries(request.files || {})) {
    const bytes = typeof content === 'string' ? new TextEncoder().encode(content) : content;
    makeFolders(FS, name);
    FS.writeFile(name, bytes);
    inputs[name] = bytes;
  }
  try {
    const returned = module.callMain([request.program, ...request.args]);
    if (status === null) status = returned;
  } catch (error) {
    if (!(error instanceof slotLimitReached)) throw error;
    status = 0;
    stoppedAfterSlots = true;
  }
  const written = {};
  for (const [name, bytes] of Object.entries(filesUnder(FS, '/work', '', {}))) {
    if (!sameBytes(inputs[name], bytes)) written[name] = bytes;
  }
  return { stdout: out.bytes(), stderr: err.bytes(), status, stoppedAfterSlots, files: written };
}

self.onmessage = async (event) => {
  const message = event.data;
  if (message.kind === 'module') {
    const text = atob(message.base64);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    compiled = await WebAssembly.compile(bytes);
    self.postMessage({ kind: 'ready' });
    return;
  }
  try {
    const result = await runOnce(message);
    const transfer = [result.stdout.buffer, result.stderr.buffer,
      ...Object.values(result.files).map((bytes) => bytes.buffer)];
    self.postMessage({ kind: 'done', id: message.id, ...result }, transfer);
  } catch (error) {
    self.postMessage({ kind: 'failed', id: message.id, message: String(error && error.message || error) });
  }
};
