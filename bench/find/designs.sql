-- Prepares the measure of two designs of a find in key order whose work should not grow with the
-- table, beside the statements the program sends today, on the contacts of bench/find (designs.sh
-- fills contactos, runs this once per size, then designs_measure.sql). Each figure is the server's own
-- median of 31 runs of the statement (planned every time, as the program's statements are), in ms.
--   today   the program's find: the first 1,000 records after the key tested one by one, then every
--           match through the trigram GIN index, fetched and sorted (as runtime/sql/sql_find.cpp writes
--           it); for the filtered page, its index way alone
--   window  the key window: key > K AND key <= K2 AND folded LIKE ..., K2 from the key's histogram in
--           pg_stats, the window doubling until a match, each window planned on its own
--   gist    GiST over (the key's bucket, the folded text with gist_trgm_ops) read in order of distance
--           from the bucket of K: a bucket is the number of the last fence at or before the key, the
--           fences being every 256th key (a table of their own, read by a trigger on each write), so that
--           a key's bucket never changes and ties are ordered by the key itself. The fences here are
--           taken once from the filled table; a table that grows afterwards has ever larger buckets
--           until its fences are taken again (every key's bucket rewritten), which this does not try.
\set QUIET on
\pset footer off
SET client_min_messages = warning;
CREATE EXTENSION IF NOT EXISTS btree_gist;

DROP TABLE IF EXISTS d, d_cortes CASCADE;
CREATE TABLE d_cortes AS SELECT k, (rn / 256)::int AS n FROM (SELECT "RAZON_SOCIAL" AS k, row_number() OVER (ORDER BY "RAZON_SOCIAL") - 1 AS rn FROM contactos) AS x WHERE rn % 256 = 0;
ALTER TABLE d_cortes ALTER COLUMN k TYPE varchar(60) COLLATE "es-x-icu", ADD PRIMARY KEY (k);
CREATE TABLE d (k varchar(60) COLLATE "es-x-icu" PRIMARY KEY, f text, o int NOT NULL);
CREATE OR REPLACE FUNCTION d_bucket(key text) RETURNS int LANGUAGE sql STABLE
    RETURN coalesce((SELECT n FROM d_cortes WHERE k <= key COLLATE "es-x-icu" ORDER BY k DESC LIMIT 1), 0);
CREATE OR REPLACE FUNCTION d_orden() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    NEW.o := coalesce((SELECT n FROM d_cortes WHERE k <= NEW.k ORDER BY k DESC LIMIT 1), 0);
    RETURN NEW;
END $$;
CREATE TRIGGER d_orden BEFORE INSERT OR UPDATE OF k ON d FOR EACH ROW EXECUTE FUNCTION d_orden();
\timing on
\echo gist: fill the prototype table through the trigger, then build its index
INSERT INTO d (k, f) SELECT "RAZON_SOCIAL", quintara_folded FROM contactos;
CREATE INDEX d_gist ON d USING gist (o, f gist_trgm_ops(siglen = 256));
\timing off
VACUUM ANALYZE d;
SELECT count(*) AS contacts, pg_size_pretty(pg_relation_size('contactos_buscar')) AS gin_today,
       pg_size_pretty(pg_relation_size('d_gist')) AS gist, (SELECT count(*) FROM d_cortes) AS fences,
       (SELECT sum(array_length(show_trgm(quintara_folded), 1)) FROM contactos) AS trigram_rows_of_an_inverted_table
    FROM contactos;

-- The key window, as a function on contactos itself (its key's btree and the trigram GIN index): the
-- histogram's bucket after K, then two, four... buckets on.
CREATE OR REPLACE FUNCTION d_window_find(after text, pattern text, plans boolean DEFAULT false) RETURNS text LANGUAGE plpgsql AS $$
DECLARE
    bounds text[] := (SELECT histogram_bounds::text::text[] FROM pg_stats WHERE tablename = 'contactos'
                      AND attname = 'RAZON_SOCIAL');
    i int := 1;
    width int := 1;
    lo text := after;
    hi text;
    found text;
    statement text;
    line text;
BEGIN
    WHILE i <= coalesce(array_length(bounds, 1), 0) AND bounds[i] COLLATE "es-x-icu" <= after COLLATE "es-x-icu" LOOP
        i := i + 1;
    END LOOP;
    LOOP
        hi := bounds[i + width - 1];
        IF hi IS NULL THEN
            statement := format('SELECT "RAZON_SOCIAL" FROM contactos WHERE "RAZON_SOCIAL" > %L AND quintara_folded '
                                'LIKE %L ORDER BY "RAZON_SOCIAL" LIMIT 1', lo, pattern);
        ELSE
            statement := format('SELECT "RAZON_SOCIAL" FROM contactos WHERE "RAZON_SOCIAL" > %L AND "RAZON_SOCIAL" <= %L '
                                'AND quintara_folded LIKE %L ORDER BY "RAZON_SOCIAL" LIMIT 1', lo, hi, pattern);
        END IF;
        IF plans THEN
            FOR line IN EXECUTE 'EXPLAIN (ANALYZE, BUFFERS, COSTS OFF) ' || statement LOOP
                RAISE WARNING '%', line;
            END LOOP;
        END IF;
        EXECUTE statement INTO found;
        IF found IS NOT NULL OR hi IS NULL THEN RETURN found; END IF;
        lo := hi;
        i := i + width;
        width := width * 2;
    END LOOP;
END $$;

CREATE OR REPLACE FUNCTION d_median_ms(statement text) RETURNS numeric LANGUAGE plpgsql AS $$
DECLARE
    times numeric[] := '{}';
    t timestamptz;
BEGIN
    EXECUTE statement;  -- warm
    FOR i IN 1..31 LOOP
        t := clock_timestamp();
        EXECUTE statement;
        times := times || (extract(epoch FROM clock_timestamp() - t) * 1000)::numeric;
    END LOOP;
    RETURN round((SELECT x FROM unnest(times) AS x ORDER BY x OFFSET 15 LIMIT 1), 3);
END $$;

-- The middle key, where every find starts, and the texts.
SELECT k AS middle FROM d ORDER BY k OFFSET (SELECT count(*) / 2 FROM d) LIMIT 1 \gset
DROP TABLE IF EXISTS d_texts, d_statements;
CREATE TABLE d_texts (kind text, pattern text);
INSERT INTO d_texts VALUES ('rare', '%zurbaran%'), ('common 10 %', '%preferente%'), ('common 0.4 %', '%talavera%'),
    ('accented', '%munoz%'), ('no match', '%xilofono%');
CREATE TABLE d_statements (kind text, measure text, design text, statement text);
INSERT INTO d_statements SELECT kind, 'find', 'today', format(
    'SELECT k FROM ((SELECT k FROM (SELECT "RAZON_SOCIAL" AS k, quintara_folded AS f FROM contactos WHERE "RAZON_SOCIAL" > %1$L '
    'ORDER BY "RAZON_SOCIAL" LIMIT 1000) AS near WHERE f LIKE %2$L ORDER BY k LIMIT 1) UNION ALL (SELECT k FROM (SELECT '
    '"RAZON_SOCIAL" AS k FROM contactos WHERE "RAZON_SOCIAL" > %1$L AND quintara_folded LIKE %2$L OFFSET 0) AS m '
    'ORDER BY k LIMIT 1)) AS found LIMIT 1', :'middle', pattern) FROM d_texts;
INSERT INTO d_statements SELECT kind, 'find', 'window', format('SELECT d_window_find(%L, %L)', :'middle', pattern) FROM d_texts;
-- GiST gives matches in order of bucket, not of key within a bucket, and the planner will not follow
-- it with a sort of each bucket (it sorts every match instead): so the nearest bucket with a match comes
-- first, then the matches of that bucket alone, in key order.
INSERT INTO d_statements SELECT kind, 'find', 'gist', format(
    'SELECT k FROM d WHERE o = (SELECT o FROM d WHERE o >= d_bucket(%1$L) AND k > %1$L AND f LIKE %2$L '
    'ORDER BY o <-> d_bucket(%1$L) LIMIT 1) AND k > %1$L AND f LIKE %2$L ORDER BY k LIMIT 1', :'middle', pattern) FROM d_texts;
INSERT INTO d_statements SELECT kind, 'filter first page', 'today', format(
    'SELECT * FROM (SELECT "RAZON_SOCIAL" FROM contactos WHERE quintara_folded LIKE %L OFFSET 0) AS m ORDER BY 1 LIMIT 101',
    pattern) FROM d_texts;
-- A page: its first 101 matches in bucket order, of which those before the last one's bucket are kept,
-- and then every match of that bucket (at most its 256 keys, found through the index), all in key order.
-- (Asked for every match up to a bucket instead, the planner reads the whole table.) For a sparse text
-- the planner would rather read every match through a bitmap and sort them: the function turns bitmap
-- scans off for its own statement, so that the index is walked in order of distance.
CREATE OR REPLACE FUNCTION d_page(pattern text) RETURNS SETOF text LANGUAGE sql STABLE SET enable_bitmapscan = off
BEGIN ATOMIC
    WITH first AS MATERIALIZED (SELECT o, k FROM d WHERE f LIKE pattern ORDER BY o <-> 0 LIMIT 101)
    SELECT k FROM (SELECT o, k FROM first WHERE o < (SELECT max(o) FROM first) UNION ALL
                   SELECT o, k FROM d WHERE o = (SELECT max(o) FROM first) AND f LIKE pattern) AS page
        ORDER BY o, k LIMIT 101;
END;
INSERT INTO d_statements SELECT kind, 'filter first page', 'gist', format('SELECT * FROM d_page(%L)', pattern) FROM d_texts;
