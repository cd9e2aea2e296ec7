package org.shelftown.host;

import java.util.LinkedHashMap;
import java.util.Map;

/** The flat JSON records of the host protocol: an object of text values, keys in order. */
public final class Json {
    private Json() {}

    public static final class Record {
        private final Map<String, String> fields = new LinkedHashMap<>();

        public Record put(String key, String value) {
            fields.put(key, value == null ? "" : value);
            return this;
        }

        public String get(String key) {
            return fields.getOrDefault(key, "");
        }

        public String toJson() {
            StringBuilder out = new StringBuilder("{");
            boolean first = true;
            for (Map.Entry<String, String> e : fields.entrySet()) {
                if (!first) out.append(',');
                first = false;
                quote(out, e.getKey());
                out.append(':');
                quote(out, e.getValue());
            }
            return out.append('}').toString();
        }
    }

    static void quote(StringBuilder out, String text) {
        out.append('"');
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            switch (c) {
                case '"': out.append("\\\""); break;
                case '\\': out.append("\\\\"); break;
                case '\n': out.append("\\n"); break;
                case '\r': out.append("\\r"); break;
                case '\t': out.append("\\t"); break;
                default:
                    if (c < 0x20) out.append(String.format("\\u%04x", (int) c));
                    else out.append(c);
            }
        }
        out.append('"');
    }
}
