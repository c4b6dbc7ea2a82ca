-- One run of the statements that designs.sql prepared: the median of each (ms); with -v plans=1, also
-- each statement's plan with BUFFERS (the window's: those of the windows it ran).
\set QUIET on
\pset footer off
SET client_min_messages = warning;
-- Each design must give the rows today's statement gives: 1 distinct result per text and measure.
CREATE OR REPLACE FUNCTION d_rows(statement text) RETURNS text LANGUAGE plpgsql AS $$
DECLARE
    rows text;
BEGIN
    EXECUTE 'SELECT string_agg(x::text, chr(10)) FROM (' || statement || ') AS x WHERE x IS NOT NULL' INTO rows;
    RETURN md5(coalesce(rows, ''));
END $$;
SELECT kind, measure, count(DISTINCT d_rows(statement)) AS distinct_results FROM d_statements GROUP BY 1, 2 ORDER BY 2, 1;
WITH n AS (SELECT count(*) AS contacts FROM d)
SELECT n.contacts, kind, measure, design, d_median_ms(statement) AS median_ms
    FROM d_statements, n ORDER BY measure, kind, design;
\if :{?plans}
-- The plans, with BUFFERS, of each statement; the window's, those of the windows it ran.
SELECT format('SELECT %L AS plan', format('%s, %s, %s', kind, measure, design)),
       CASE WHEN design = 'window' THEN replace(statement, ')', ', true)') ELSE 'EXPLAIN (ANALYZE, BUFFERS, COSTS OFF) ' || statement END
    FROM d_statements ORDER BY measure, kind, design
\gexec
\endif
