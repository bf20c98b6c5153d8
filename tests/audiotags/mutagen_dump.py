"""Prints what mutagen reads from one file as a JSON object (the oracle of the tag tests)."""
import hashlib
import json
import sys

import mutagen
from mutagen.id3 import ID3, ID3NoHeaderError, ParseID3v1


def md5(data):
    return hashlib.md5(data).hexdigest()


def id3_frames(tags):
    out = {}
    for frame in tags.values():
        fid = frame.FrameID
        if fid == "COMM" or fid == "USLT":
            entry = {"lang": frame.lang, "desc": frame.desc, "text": "\n".join(frame.text) if fid == "COMM" else frame.text}
        elif fid == "APIC":
            entry = {"mime": frame.mime, "type": int(frame.type), "desc": frame.desc, "md5": md5(frame.data)}
        elif fid == "PRIV":
            entry = {"owner": frame.owner, "md5": md5(frame.data)}
        elif fid == "TXXX":
            entry = {"desc": frame.desc, "text": [str(t) for t in frame.text]}
        elif fid == "WXXX":
            entry = {"desc": frame.desc, "url": frame.url}
        elif hasattr(frame, "text"):
            entry = [str(t) for t in frame.text]
        else:
            entry = md5(frame._writeData()) if hasattr(frame, "_writeData") else None
        out.setdefault(fid, []).append(entry)
    return out


def main(path):
    result = {}
    try:
        tags = ID3(path)
        result["id3"] = {"version": list(tags.version), "size": tags.size, "frames": id3_frames(tags)}
        raw = ID3(path, translate=False)
        genre = raw.get("TCON") or raw.get("TCO")
        if genre is not None:
            result["id3"]["genre_raw"] = str(genre.text[0]) if genre.text else ""
    except ID3NoHeaderError:
        result["id3"] = None
    except Exception as e:  # noqa: BLE001 - the oracle reports what it could not read
        result["id3"] = {"error": str(e)}
    with open(path, "rb") as f:
        f.seek(0, 2)
        size = f.tell()
        if size >= 128:
            f.seek(-128, 2)
            raw = f.read(128)
            if raw.startswith(b"TAG"):
                v1 = ParseID3v1(raw)
                result["id3v1"] = {k: [str(t) for t in v.text] for k, v in v1.items() if hasattr(v, "text")}
                result["id3v1"]["genre_byte"] = raw[127]
    try:
        f = mutagen.File(path)
    except Exception as e:  # noqa: BLE001
        f = None
        result["error"] = str(e)
    if f is not None and getattr(f, "info", None) is not None:
        info = f.info
        keys = ["length", "bitrate", "sample_rate", "channels", "mode", "layer", "version", "bitrate_mode",
                "encoder_info", "serial", "max_bitrate"]
        result["info"] = {}
        for k in keys:
            if hasattr(info, k):
                v = getattr(info, k)
                result["info"][k] = v if isinstance(v, (int, float, str)) else str(v)
        result["type"] = type(f).__name__
        if type(f).__name__ in ("OggVorbis",):
            result["vorbis"] = {"vendor": f.tags.vendor, "comments": [[k, v] for k, v in f.tags]}
        if type(f).__name__ == "ASF":
            attrs = []
            for k, values in f.tags.items():
                for v in values:
                    attrs.append([k, type(v).__name__, str(v.value) if not isinstance(v.value, bytes) else md5(v.value)])
            result["asf"] = attrs
    print(json.dumps(result))


if __name__ == "__main__":
    main(sys.argv[1])
