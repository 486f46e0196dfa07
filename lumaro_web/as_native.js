// What the command form of the module (node lumaro-web.js PROGRAM) adds to emscripten's
// files of the machine (NODERAWFS), so that a program meets its streams and files as the
// native one does. Run once the runtime is ready, before the program's main:
// - A pipe, a FIFO, a socket or a terminal opened by name (`<(cat P3A.txt)`, a FIFO as the
//   numbers file, a table or --moodle) is read and written where it stands, not at an offset,
//   which such a file refuses ("Invalid seek").
// - Standard output into a pipe or /dev/null gathers the program's writes, each of whole
//   lines, into blocks of up to 64 KiB: a call into node costs several native write(2)s, and
//   the traces write a line at a time. The block goes out before anything is written elsewhere
//   (standard error may be the same pipe) and when the run ends, so that what a reader gets,
//   and in which order, is as natively; only later. A pipe's one failure, a reader gone, ends
//   the run by SIGPIPE whenever it is met. Into a file or a device each write goes out as it
//   is made, so that a failure (a full disk, /dev/full) reaches the program at that write.
// - A write into a pipe whose reader has gone ends the run by SIGPIPE, as natively, in place
//   of a write error.
// - A name with a part longer than 255 bytes is too long, as natively, not cut to 255 bytes.
// - Whether a file may be read or written is asked of the system (root may write a read-only
//   file), not worked out from its mode bits.
// emscripten puts this file before the module's code (--pre-js); FS is the module's.
/* global FS, Module */
'use strict';
(function () {
  const fs = require('fs');
  const tty = require('tty');
  const nullDevice = fs.statSync('/dev/null').rdev;

  function isStream(fd) {
    try {
      const stat = fs.fstatSync(fd);
      return stat.isFIFO() || stat.isSocket() || stat.isCharacterDevice();
    } catch {
      return false;
    }
  }

  function gathers(fd) {
    try {
      const stat = fs.fstatSync(fd);
      return stat.isFIFO() || stat.isSocket() || (stat.isCharacterDevice() &&
        stat.rdev === nullDevice);
    } catch {
      return false;
    }
  }

  function endBySigpipe() {
    const ignore = () => {};
    // Node ignores SIGPIPE; a listener added and taken away gives it its default action back.
    process.on('SIGPIPE', ignore);
    process.removeListener('SIGPIPE', ignore);
    process.kill(process.pid, 'SIGPIPE');
  }

  const writeSync = fs.writeSync;

  function written(fd, bytes, offset, length, position) {
    try {
      return writeSync.call(fs, fd, bytes, offset, length, position);
    } catch (error) {
      if (error.code === 'EPIPE') endBySigpipe();
      throw error;
    }
  }

  // The block of standard output's writes not yet handed to node.
  const block = { bytes: Buffer.alloc(1 << 16), length: 0, on: false };
  const pause = new Int32Array(new SharedArrayBuffer(4));

  function flushBlock() {
    let at = 0;
    while (at < block.length) {
      try {
        at += written(1, block.bytes, at, block.length - at, null);
      } catch (error) {
        // A pipe left non-blocking by the parent: wait for the reader, as the program would.
        if (error.code !== 'EAGAIN') {
          block.length = 0;
          throw error;
        }
        Atomics.wait(pause, 0, 0, 1);
      }
    }
    block.length = 0;
  }

  fs.writeSync = function (fd, bytes, offset, length, position) {
    const gathered = block.on && fd === 1 && position == null && typeof bytes !== 'string' &&
      Number.isInteger(offset) && Number.isInteger(length) && length <= block.bytes.length;
    if (!gathered) {
      flushBlock();
      return written(fd, bytes, offset, length, position);
    }
    if (length > block.bytes.length - block.length) flushBlock();
    Buffer.from(bytes.buffer, bytes.byteOffset + offset, length).copy(block.bytes, block.length);
    block.length += length;
    return length;
  };
  process.on('exit', flushBlock);

  function asNative() {
    // The runtime closes the standard streams as it ends (FS.quit), as may the program.
    const close = FS.close;
    FS.close = function (stream, ...rest) {
      if (stream && stream.nfd === 1) flushBlock();
      return close.call(this, stream, ...rest);
    };
    const open = FS.open;
    const nameTooLong = 37;  // ENAMETOOLONG, in the module's numbers
    const longestPart = 255;
    FS.open = function (...args) {
      const name = args[0];
      if (typeof name === 'string' &&
        name.split('/').some((part) => Buffer.byteLength(part) > longestPart)) {
        throw new FS.ErrnoError(nameTooLong);
      }
      const stream = open.apply(this, args);
      if (stream && stream.nfd !== undefined && isStream(stream.nfd)) stream.seekable = false;
      return stream;
    };
    for (const fd of [0, 1, 2]) {
      if (FS.streams[fd]) FS.streams[fd].tty = tty.isatty(fd);
    }
    block.on = FS.streams[1] !== undefined && gathers(1);
    const permissions = FS.nodePermissions;
    FS.nodePermissions = function (node, perms) {
      if (!node || typeof node.path !== 'string') return permissions(node, perms);
      const mode = (perms.includes('r') ? fs.constants.R_OK : 0) |
        (perms.includes('w') ? fs.constants.W_OK : 0) |
        (perms.includes('x') ? fs.constants.X_OK : 0);
      try {
        fs.accessSync(node.path, mode);
        return 0;
      } catch {
        return 2;  // EACCES, in the module's numbers
      }
    };
  }

  const ready = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = function () {
    asNative();
    if (ready) ready();
  };
})();
