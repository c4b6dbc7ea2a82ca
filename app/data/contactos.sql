-- The default contact directory: the table contactos and a few dozen sample contacts.
-- Loaded once, into a fresh database, by scripts/local-db.sh. The file is UTF-8.
SET client_encoding = 'UTF8';

-- The text columns sort as a Spanish reader expects (Ó among the O's, Ñ after N): the server's ICU
-- collation for Spanish, whatever locale the cluster was created with.
CREATE TABLE contactos (
    "RAZON_SOCIAL"  varchar(60) COLLATE "es-x-icu" PRIMARY KEY,
    "NOMBRE"        varchar(60) COLLATE "es-x-icu",
    "DIRECCION"     varchar(60) COLLATE "es-x-icu",
    "CP"            varchar(5) COLLATE "es-x-icu",
    "POBLACION"     varchar(40) COLLATE "es-x-icu",
    "TELEFONO"      varchar(20) COLLATE "es-x-icu",
    "MOVIL"         varchar(20) COLLATE "es-x-icu",
    "EMAIL"         varchar(60) COLLATE "es-x-icu",
    "OTROS"         varchar(60) COLLATE "es-x-icu",
    "OBSERVACIONES" varchar(250) COLLATE "es-x-icu"
);

-- collation:begin  The upgrade of a database made before the Spanish order (scripts/local-db.sh runs
-- these lines alone, in one transaction, when the key column has another collation). Changing a
-- column's collation rebuilds the indexes over it, the primary key included; nothing else changes.
DO $$
BEGIN
    IF (SELECT c.collname FROM pg_attribute a JOIN pg_collation c ON c.oid = a.attcollation
        WHERE a.attrelid = 'public.contactos'::regclass AND a.attname = 'RAZON_SOCIAL') IS DISTINCT FROM 'es-x-icu' THEN
        -- A column that a stored key of the duplicate search is computed from cannot change: the keys go
        -- first, and the duplicates lines (run after these at the same start) compute them again.
        ALTER TABLE public.contactos DROP COLUMN IF EXISTS quintara_folded,
            DROP COLUMN IF EXISTS quintara_correo, DROP COLUMN IF EXISTS quintara_telefono,
            DROP COLUMN IF EXISTS quintara_movil, DROP COLUMN IF EXISTS quintara_razon,
            DROP COLUMN IF EXISTS quintara_nombre;
        ALTER TABLE public.contactos
            ALTER COLUMN "RAZON_SOCIAL" TYPE varchar(60) COLLATE "es-x-icu",
            ALTER COLUMN "NOMBRE" TYPE varchar(60) COLLATE "es-x-icu",
            ALTER COLUMN "DIRECCION" TYPE varchar(60) COLLATE "es-x-icu",
            ALTER COLUMN "CP" TYPE varchar(5) COLLATE "es-x-icu",
            ALTER COLUMN "POBLACION" TYPE varchar(40) COLLATE "es-x-icu",
            ALTER COLUMN "TELEFONO" TYPE varchar(20) COLLATE "es-x-icu",
            ALTER COLUMN "MOVIL" TYPE varchar(20) COLLATE "es-x-icu",
            ALTER COLUMN "EMAIL" TYPE varchar(60) COLLATE "es-x-icu",
            ALTER COLUMN "OTROS" TYPE varchar(60) COLLATE "es-x-icu",
            ALTER COLUMN "OBSERVACIONES" TYPE varchar(250) COLLATE "es-x-icu";
    END IF;
END $$;
-- collation:end

-- find:begin  Finding any contact by any text, and the upgrade of an older database (scripts/local-db.sh
-- runs these lines alone when contactos lacks its folded text). Texts are folded to lower case without
-- accents by an immutable function, over the text fields joined by chr(31), exactly as the program
-- writes its finds. unaccent() itself is only stable (its dictionary could change), so it cannot be
-- indexed: quintara_unaccent is the same C function with the dictionary fixed and declared immutable,
-- and quintara_fold, a plain expression over it, is inlined wherever it is used (an SQL function
-- calling unaccent() would be called row by row, three times slower).
CREATE EXTENSION IF NOT EXISTS unaccent;
CREATE EXTENSION IF NOT EXISTS pg_trgm;
CREATE OR REPLACE FUNCTION quintara_unaccent(regdictionary, text) RETURNS text
    LANGUAGE c IMMUTABLE PARALLEL SAFE STRICT AS '$libdir/unaccent', 'unaccent_dict';
CREATE OR REPLACE FUNCTION quintara_fold(text) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE STRICT
    RETURN lower(quintara_unaccent('public.unaccent'::regdictionary, $1));
-- A table of one's own can have the trigram index over the folded expression itself (qrt --find-index
-- prints it for any table):
--   CREATE INDEX IF NOT EXISTS "contactos_buscar" ON "contactos" USING gin (quintara_fold(coalesce("RAZON_SOCIAL"::text, '') || chr(31) || coalesce("NOMBRE"::text, '') || chr(31) || coalesce("DIRECCION"::text, '') || chr(31) || coalesce("CP"::text, '') || chr(31) || coalesce("POBLACION"::text, '') || chr(31) || coalesce("TELEFONO"::text, '') || chr(31) || coalesce("MOVIL"::text, '') || chr(31) || coalesce("EMAIL"::text, '') || chr(31) || coalesce("OTROS"::text, '') || chr(31) || coalesce("OBSERVACIONES"::text, '')) gin_trgm_ops);
-- Every match the index gives must then be folded again to be checked (the index is lossy), ten fields
-- at a time, and a common text has thousands of matches in a large table. contactos keeps the folded
-- text instead, computed by the server when a contact is written (the program does not show it as a
-- field), so that checking a match is one comparison; the index is over that column. An older
-- database's index over the expression gives way to it.
DO $$
BEGIN
    IF EXISTS (SELECT 1 FROM pg_indexes WHERE schemaname = 'public' AND indexname = 'contactos_buscar'
               AND indexdef NOT LIKE '%(quintara_folded %') THEN
        DROP INDEX public.contactos_buscar;
    END IF;
END $$;
ALTER TABLE contactos ADD COLUMN IF NOT EXISTS quintara_folded text GENERATED ALWAYS AS (quintara_fold(coalesce("RAZON_SOCIAL"::text, '') || chr(31) || coalesce("NOMBRE"::text, '') || chr(31) || coalesce("DIRECCION"::text, '') || chr(31) || coalesce("CP"::text, '') || chr(31) || coalesce("POBLACION"::text, '') || chr(31) || coalesce("TELEFONO"::text, '') || chr(31) || coalesce("MOVIL"::text, '') || chr(31) || coalesce("EMAIL"::text, '') || chr(31) || coalesce("OTROS"::text, '') || chr(31) || coalesce("OBSERVACIONES"::text, ''))) STORED;
CREATE INDEX IF NOT EXISTS "contactos_buscar" ON "contactos" USING gin (quintara_folded gin_trgm_ops);
-- find:end

-- trash:begin  The trash of deleted contacts, and the upgrade of an older database (scripts/local-db.sh
-- runs these lines alone when papelera is missing). Every row that leaves contactos, deleted by the
-- program, by a transfer or by any other client, or emptied by TRUNCATE, is kept here as it was: the
-- whole row as jsonb (so that a later change of contactos's columns can never make a delete fail),
-- when, and by which database user. The program lists the entries, puts chosen ones back, and purges
-- those older than 90 days at its start. One statement-level trigger per delete keeps a mass delete
-- one insert.
CREATE TABLE IF NOT EXISTS papelera (
    "ID"      bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    "BORRADO" timestamptz NOT NULL DEFAULT now(),
    "USUARIO" text NOT NULL DEFAULT session_user,
    "FILA"    jsonb NOT NULL
);
-- The trigger's function runs with its owner's rights (the schema's owner), so that a role that may
-- delete contacts needs no right on papelera and cannot change or empty it; its search_path is fixed
-- so that no object of the deleting role's own can stand in for the tables it names. USUARIO is the
-- role that logged in (session_user), never the function's owner.
CREATE OR REPLACE FUNCTION quintara_papelera() RETURNS trigger LANGUAGE plpgsql
    SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    -- A trash dropped by hand must not make every delete fail.
    IF to_regclass('public.papelera') IS NULL THEN
        RETURN NULL;
    END IF;
    IF TG_OP = 'TRUNCATE' THEN
        INSERT INTO public.papelera ("USUARIO", "FILA") SELECT session_user, to_jsonb(c) FROM public.contactos c;
    ELSE
        INSERT INTO public.papelera ("USUARIO", "FILA") SELECT session_user, to_jsonb(b) FROM borrados b;
    END IF;
    RETURN NULL;
END $$;
CREATE OR REPLACE TRIGGER contactos_papelera AFTER DELETE ON contactos
    REFERENCING OLD TABLE AS borrados FOR EACH STATEMENT EXECUTE FUNCTION quintara_papelera();
CREATE OR REPLACE TRIGGER contactos_papelera_truncate BEFORE TRUNCATE ON contactos
    FOR EACH STATEMENT EXECUTE FUNCTION quintara_papelera();
-- trash:end
-- notify:begin  Colleagues' changes seen: every statement that changes contactos announces it with
-- NOTIFY on the channel of the table's name, so that open lists read their rows again. The payload is
-- the key when the statement changed one contact and empty when it changed more: a bulk run sends one
-- notice per statement, not one per row. (scripts/local-db.sh runs these lines alone when the function
-- is missing.)
CREATE OR REPLACE FUNCTION quintara_avisar_cambios() RETURNS trigger
    LANGUAGE plpgsql AS $$
DECLARE
    changed bigint;
    one text;
BEGIN
    IF TG_OP = 'DELETE' THEN
        SELECT count(*), min("RAZON_SOCIAL") INTO changed, one FROM quintara_antes;
    ELSE
        SELECT count(*), min("RAZON_SOCIAL") INTO changed, one FROM quintara_despues;
    END IF;
    IF changed > 0 THEN
        PERFORM pg_notify(TG_TABLE_NAME, CASE WHEN changed = 1 THEN one ELSE '' END);
    END IF;
    RETURN NULL;
END $$;
CREATE OR REPLACE TRIGGER contactos_avisar_altas AFTER INSERT ON contactos
    REFERENCING NEW TABLE AS quintara_despues FOR EACH STATEMENT EXECUTE FUNCTION quintara_avisar_cambios();
CREATE OR REPLACE TRIGGER contactos_avisar_cambios AFTER UPDATE ON contactos
    REFERENCING NEW TABLE AS quintara_despues FOR EACH STATEMENT EXECUTE FUNCTION quintara_avisar_cambios();
CREATE OR REPLACE TRIGGER contactos_avisar_bajas AFTER DELETE ON contactos
    REFERENCING OLD TABLE AS quintara_antes FOR EACH STATEMENT EXECUTE FUNCTION quintara_avisar_cambios();
-- notify:end

-- duplicates:begin  Contacts that are probably the same person or company (scripts/local-db.sh runs
-- these lines alone when contactos lacks the stored keys below). Each contact carries the keys a
-- duplicate shares, kept by the server as stored generated columns (the program does not show them as
-- fields): the e-mail in lower case; each phone as its digits, a leading 0034 or the 34 of an 11-digit
-- number left out; RAZON SOCIAL and NOMBRE folded (lower case, no accents, punctuation as blanks) and
-- without a trailing company form (S.L., S.A., S.L.U. ...), so "Talleres Sur S.L." and "Talleres Sur,
-- S.L." share one. The program finds pairs by joining on them, never by comparing every contact with
-- every other. Pairs that a person marked as different are kept in quintara.distintos (outside schema
-- public, which the program reads as its data files).
CREATE OR REPLACE FUNCTION quintara_phone(text) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE STRICT
    RETURN nullif(regexp_replace(regexp_replace($1, '[^0-9]+', '', 'g'), '^(0034|34(?=[0-9]{9}$))', ''), '');
-- A name's key leaves out the " (2)" that tells apart a second contact of one name (the sync gives it to
-- a card whose key another contact holds), so the two are listed as a probable pair. Keys stored by an
-- older form of the function are made again: their columns go and come back below.
DO $$
BEGIN
    IF to_regprocedure('quintara_name_key(text)') IS NOT NULL THEN
        IF quintara_name_key('a (2)') IS DISTINCT FROM 'a' THEN
            ALTER TABLE public.contactos DROP COLUMN IF EXISTS quintara_razon, DROP COLUMN IF EXISTS quintara_nombre;
        END IF;
    END IF;
END $$;
CREATE OR REPLACE FUNCTION quintara_name_key(text) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE STRICT
    RETURN nullif(regexp_replace(btrim(regexp_replace(lower(translate(regexp_replace($1, '\s*\(\d+\)\s*$', ''),
        'ÁÀÂÄÃÉÈÊËÍÌÎÏÓÒÔÖÕÚÙÛÜÑÇÝáàâäãéèêëíìîïóòôöõúùûüñçýÿ', 'AAAAAEEEEIIIIOOOOOUUUUNCYaaaaaeeeeiiiiooooouuuuncyy')),
        '[^a-z0-9]+', ' ', 'g')), ' (s l u|s l|s a u|s a|s c|c b|s coop|s l l|sll|slu|sau|sl|sa|cb)$', ''), '');
ALTER TABLE contactos
    ADD COLUMN IF NOT EXISTS quintara_correo text GENERATED ALWAYS AS (nullif(lower(btrim("EMAIL")), '')) STORED,
    ADD COLUMN IF NOT EXISTS quintara_telefono text GENERATED ALWAYS AS (quintara_phone("TELEFONO")) STORED,
    ADD COLUMN IF NOT EXISTS quintara_movil text GENERATED ALWAYS AS (quintara_phone("MOVIL")) STORED,
    ADD COLUMN IF NOT EXISTS quintara_razon text GENERATED ALWAYS AS (quintara_name_key("RAZON_SOCIAL")) STORED,
    ADD COLUMN IF NOT EXISTS quintara_nombre text GENERATED ALWAYS AS (quintara_name_key("NOMBRE")) STORED;
CREATE INDEX IF NOT EXISTS contactos_dup_correo ON contactos (quintara_correo) WHERE quintara_correo IS NOT NULL;
CREATE INDEX IF NOT EXISTS contactos_dup_telefono ON contactos (quintara_telefono) WHERE quintara_telefono IS NOT NULL;
CREATE INDEX IF NOT EXISTS contactos_dup_movil ON contactos (quintara_movil) WHERE quintara_movil IS NOT NULL;
CREATE INDEX IF NOT EXISTS contactos_dup_razon ON contactos (quintara_razon) WHERE quintara_razon IS NOT NULL;
CREATE INDEX IF NOT EXISTS contactos_dup_nombre ON contactos (quintara_nombre) WHERE quintara_nombre IS NOT NULL;
CREATE SCHEMA IF NOT EXISTS quintara;
CREATE TABLE IF NOT EXISTS quintara.distintos (
    "CLAVE_A" text NOT NULL,
    "CLAVE_B" text NOT NULL,
    "CUANDO"  timestamptz NOT NULL DEFAULT now(),
    PRIMARY KEY ("CLAVE_A", "CLAVE_B")
);
-- duplicates:end

-- roles:begin  What each kind of user of a shared server may do, and the upgrade of an older database
-- (scripts/local-db.sh runs these lines alone when the trash's guard is missing). Three group roles
-- hold the rights; a person's login role is made a member of one of them (the manual's blocks):
--   quintara_lector   pages, finds, lists, exports, prints and searches duplicates: reads contactos;
--   quintara_editor   everything a person does in the window: also writes contactos (imports too),
--                     reads the trash and puts contacts back from it, marks pairs as different;
--   quintara_admin    also purges the trash and may change every table of the schema.
-- Creating a role needs the CREATEROLE right: a loader without it (an administrator who makes the
-- roles by hand) gets a notice, and the grants go to the roles that exist.
DO $$
DECLARE
    kind text;
BEGIN
    FOREACH kind IN ARRAY ARRAY['quintara_lector', 'quintara_editor', 'quintara_admin'] LOOP
        IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = kind) THEN
            BEGIN
                EXECUTE format('CREATE ROLE %I NOLOGIN', kind);
            EXCEPTION
                WHEN duplicate_object OR unique_violation THEN NULL;  -- made meanwhile by another loader
                WHEN insufficient_privilege THEN RAISE NOTICE 'the role % could not be created: %', kind, SQLERRM;
            END;
        END IF;
    END LOOP;
    IF to_regrole('quintara_lector') IS NOT NULL THEN
        GRANT USAGE ON SCHEMA public, quintara TO quintara_lector;
        GRANT SELECT ON public.contactos, quintara.distintos TO quintara_lector;
    END IF;
    IF to_regrole('quintara_editor') IS NOT NULL THEN
        GRANT USAGE ON SCHEMA public, quintara TO quintara_editor;
        GRANT SELECT, INSERT, UPDATE, DELETE ON public.contactos TO quintara_editor;
        GRANT SELECT, INSERT, DELETE ON quintara.distintos TO quintara_editor;
        -- Putting a contact back takes its entry out of the trash: the guard below lets an editor take
        -- out only entries whose contact is in the table again.
        GRANT SELECT, DELETE ON public.papelera TO quintara_editor;
    END IF;
    IF to_regrole('quintara_admin') IS NOT NULL THEN
        GRANT USAGE, CREATE ON SCHEMA public, quintara TO quintara_admin;
        GRANT ALL ON public.contactos, public.papelera, quintara.distintos TO quintara_admin;
    END IF;
END $$;
-- A database made before the trash ran as its owner: the function gets those rights now.
ALTER FUNCTION public.quintara_papelera() SECURITY DEFINER SET search_path = pg_catalog, pg_temp;
-- The guard of the trash: an entry leaves it only with its contact back in the table, written by the
-- same transaction (the same texts, its key and the columns the server computes aside, since a restore
-- may give it a new key; an empty text and none are the same, as a contact read and written back by
-- the program has them), unless the role that logged in administers the schema (the purge of old
-- entries). So an editor can put contacts back but cannot empty the trash. It runs once per
-- statement, after the restore's insert.
CREATE OR REPLACE FUNCTION quintara_papelera_guarda() RETURNS trigger LANGUAGE plpgsql
    SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    aside text[];
    writer text;
BEGIN
    IF pg_has_role(session_user, (SELECT relowner FROM pg_class WHERE oid = 'public.papelera'::regclass), 'USAGE')
       OR (to_regrole('quintara_admin') IS NOT NULL AND pg_has_role(session_user, 'quintara_admin', 'USAGE')) THEN
        RETURN NULL;
    END IF;
    SELECT coalesce(array_agg(a.attname::text), '{}') INTO aside FROM pg_attribute a
        WHERE a.attrelid = 'public.contactos'::regclass AND a.attnum > 0 AND NOT a.attisdropped
          AND (a.attgenerated <> '' OR a.attnum IN (SELECT unnest(i.indkey) FROM pg_index i
                                                    WHERE i.indrelid = a.attrelid AND i.indisprimary));
    -- A row's xmin is the 32 low bits of the transaction that wrote it.
    writer := (pg_current_xact_id()::text::bigint % 4294967296)::text;
    IF EXISTS (SELECT 1 FROM quintara_sacadas s WHERE NOT EXISTS (
                   SELECT 1 FROM public.contactos c
                   WHERE c.xmin::text = writer
                     AND (SELECT coalesce(jsonb_object_agg(k, rtrim(v)), '{}') FROM jsonb_each_text(to_jsonb(c)) AS e(k, v)
                          WHERE NOT k = ANY (aside) AND coalesce(rtrim(v), '') <> '')
                       = (SELECT coalesce(jsonb_object_agg(k, rtrim(v)), '{}') FROM jsonb_each_text(s."FILA") AS e(k, v)
                          WHERE NOT k = ANY (aside) AND coalesce(rtrim(v), '') <> ''))) THEN
        RAISE EXCEPTION USING ERRCODE = 'insufficient_privilege', TABLE = 'papelera',
            MESSAGE = 'permission denied for table papelera',
            DETAIL = 'Only an administrator removes entries from the trash without putting their contact back.';
    END IF;
    RETURN NULL;
END $$;
CREATE OR REPLACE TRIGGER papelera_guarda AFTER DELETE ON papelera
    REFERENCING OLD TABLE AS quintara_sacadas FOR EACH STATEMENT EXECUTE FUNCTION quintara_papelera_guarda();
-- roles:end
-- history:begin  Every earlier version of a contact, and the upgrade of an older database
-- (scripts/local-db.sh runs these lines alone when quintara.historial is missing). Every change of a
-- contact, by the program, an import, a transfer, the sync or any other client, keeps the row as it
-- was before: the whole row as jsonb (as the trash keeps it), when, by which database user, and the
-- key of the contact it belongs to. The program lists a contact's versions, puts one back (itself a
-- new version) and purges those older than a year at its start. Deletes go to the trash, whose rows
-- keep their key: the history of a deleted contact stays under that key.
CREATE SCHEMA IF NOT EXISTS quintara;
CREATE TABLE IF NOT EXISTS quintara.historial (
    "ID"      bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    "CUANDO"  timestamptz NOT NULL DEFAULT now(),
    "USUARIO" text NOT NULL DEFAULT session_user,
    "CLAVE"   text NOT NULL,
    "FILA"    jsonb NOT NULL
);
-- A contact's versions, newest first; the purge walks the time, which grows with the rows (a block
-- range index costs an insert almost nothing).
CREATE INDEX IF NOT EXISTS historial_clave ON quintara.historial ("CLAVE", "ID");
CREATE INDEX IF NOT EXISTS historial_cuando ON quintara.historial USING brin ("CUANDO");
-- One insert per statement, of the rows whose values changed (an update that writes the same values
-- keeps nothing). Old and new rows are paired by the key. A statement that changes keys (a rename)
-- pairs each row that left a key with the row that took a new one: the one with the one, or, when
-- several keys changed at once, rows whose other fields are the same and are so for no other row; the
-- contact's earlier versions then follow it to its new key. A changed key that cannot be paired so
-- keeps its version, and its earlier ones, under the old key. The function runs with its owner's
-- rights and a fixed search_path, as the trash's does: a role that may change contacts has no right
-- on the history but to read it, and cannot change or empty it.
CREATE OR REPLACE FUNCTION quintara_historial() RETURNS trigger LANGUAGE plpgsql
    SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    -- A history dropped by hand must not make every change fail.
    IF to_regclass('quintara.historial') IS NULL THEN
        RETURN NULL;
    END IF;
    INSERT INTO quintara.historial ("USUARIO", "CLAVE", "FILA")
        SELECT session_user, a."RAZON_SOCIAL", to_jsonb(a)
        FROM quintara_antes a JOIN quintara_despues d ON d."RAZON_SOCIAL" = a."RAZON_SOCIAL"
        WHERE a IS DISTINCT FROM d;
    IF EXISTS (SELECT 1 FROM quintara_antes a
               WHERE NOT EXISTS (SELECT 1 FROM quintara_despues d WHERE d."RAZON_SOCIAL" = a."RAZON_SOCIAL")) THEN
        WITH dejadas AS (
            SELECT a."RAZON_SOCIAL" AS clave, to_jsonb(a) AS fila,
                   (SELECT jsonb_object_agg(k, v) FROM jsonb_each(to_jsonb(a)) AS e(k, v)
                    WHERE k <> 'RAZON_SOCIAL' AND k NOT LIKE 'quintara\_%') AS resto
            FROM quintara_antes a
            WHERE NOT EXISTS (SELECT 1 FROM quintara_despues d WHERE d."RAZON_SOCIAL" = a."RAZON_SOCIAL")),
        tomadas AS (
            SELECT d."RAZON_SOCIAL" AS clave,
                   (SELECT jsonb_object_agg(k, v) FROM jsonb_each(to_jsonb(d)) AS e(k, v)
                    WHERE k <> 'RAZON_SOCIAL' AND k NOT LIKE 'quintara\_%') AS resto
            FROM quintara_despues d
            WHERE NOT EXISTS (SELECT 1 FROM quintara_antes a WHERE a."RAZON_SOCIAL" = d."RAZON_SOCIAL")),
        viejas AS (SELECT x.*, count(*) OVER () AS todas, count(*) OVER (PARTITION BY x.resto) AS iguales FROM dejadas x),
        nuevas AS (SELECT y.*, count(*) OVER () AS todas, count(*) OVER (PARTITION BY y.resto) AS iguales FROM tomadas y),
        pares AS (
            SELECT v.clave AS vieja, n.clave AS nueva FROM viejas v, nuevas n
            WHERE (v.todas = 1 AND n.todas = 1)
               OR (v.resto = n.resto AND v.iguales = 1 AND n.iguales = 1)),
        movidas AS (
            UPDATE quintara.historial h SET "CLAVE" = p.nueva FROM pares p WHERE h."CLAVE" = p.vieja RETURNING 1)
        INSERT INTO quintara.historial ("USUARIO", "CLAVE", "FILA")
            SELECT session_user, coalesce(p.nueva, v.clave), v.fila FROM dejadas v LEFT JOIN pares p ON p.vieja = v.clave;
    END IF;
    RETURN NULL;
END $$;
CREATE OR REPLACE TRIGGER contactos_historial AFTER UPDATE ON contactos
    REFERENCING OLD TABLE AS quintara_antes NEW TABLE AS quintara_despues
    FOR EACH STATEMENT EXECUTE FUNCTION quintara_historial();
-- Readers and editors read the versions (an editor puts one back through contactos); only an
-- administrator changes or purges them.
DO $$
BEGIN
    IF to_regrole('quintara_lector') IS NOT NULL THEN
        GRANT USAGE ON SCHEMA quintara TO quintara_lector;
        GRANT SELECT ON quintara.historial TO quintara_lector;
    END IF;
    IF to_regrole('quintara_editor') IS NOT NULL THEN
        GRANT USAGE ON SCHEMA quintara TO quintara_editor;
        GRANT SELECT ON quintara.historial TO quintara_editor;
    END IF;
    IF to_regrole('quintara_admin') IS NOT NULL THEN
        GRANT ALL ON quintara.historial TO quintara_admin;
    END IF;
END $$;
-- history:end
-- sync:begin  What the sync with a CardDAV address book keeps (scripts/local-db.sh runs these lines
-- alone when quintara.tarjetas is missing): per contact, the last card read from the server (its href,
-- ETag, UID and text) and the contact's fields as they were at that sync, so that a card's properties
-- the ten fields do not hold go back unchanged and a change on either side is told from one on both;
-- per contact table, the address book and its last sync-token (or getctag).
CREATE SCHEMA IF NOT EXISTS quintara;
CREATE TABLE IF NOT EXISTS quintara.tarjetas (
    "TABLA"   text NOT NULL,
    "HREF"    text NOT NULL,
    "CLAVE"   text NOT NULL,
    "ETAG"    text NOT NULL DEFAULT '',
    "UID"     text NOT NULL,
    "TARJETA" text NOT NULL,
    "CAMPOS"  text[] NOT NULL,
    PRIMARY KEY ("TABLA", "HREF")
);
CREATE TABLE IF NOT EXISTS quintara.sincronias (
    "TABLA"     text PRIMARY KEY,
    "URL"       text NOT NULL,
    "COLECCION" text NOT NULL,
    "TOKEN"     text NOT NULL DEFAULT '',
    "CTAG"      text NOT NULL DEFAULT '',
    "CUANDO"    timestamptz NOT NULL DEFAULT now()
);
-- Editors sync (a sync changes contacts, as they may); only an administrator changes these otherwise.
DO $$
BEGIN
    IF to_regrole('quintara_editor') IS NOT NULL THEN
        GRANT USAGE ON SCHEMA quintara TO quintara_editor;
        GRANT SELECT, INSERT, UPDATE, DELETE ON quintara.tarjetas, quintara.sincronias TO quintara_editor;
    END IF;
    IF to_regrole('quintara_admin') IS NOT NULL THEN
        GRANT ALL ON quintara.tarjetas, quintara.sincronias TO quintara_admin;
    END IF;
END $$;
-- sync:end

INSERT INTO contactos ("RAZON_SOCIAL", "NOMBRE", "DIRECCION", "CP", "POBLACION", "TELEFONO", "MOVIL", "EMAIL", "OTROS", "OBSERVACIONES") VALUES
('Aceites del Guadalquivir S.A.', 'Rocío Martín Peña', 'Avda. de Andalucía, 112', '41007', 'Sevilla', '954 21 33 40', '654 112 908', 'pedidos@aceitesguadalquivir.es', 'Proveedor', 'Aceite de oliva virgen extra. Pedidos mínimos de 200 litros.'),
('Alfarería Hermanos Muñoz', 'Joaquín Muñoz Gil', 'Calle del Barro, 7', '45600', 'Talavera de la Reina', '925 80 14 22', '', 'taller@alfareriamunoz.es', '', 'Cerámica pintada a mano.'),
('Asesoría Fiscal Ibáñez y Asociados', 'María José Ibáñez', 'Plaza de España, 3, 2º B', '50001', 'Zaragoza', '976 23 45 61', '678 334 120', 'consultas@ibanezasesores.es', 'Gestoría', 'Llevan la contabilidad trimestral.'),
('Bodegas Peñalba', 'Íñigo Peñalba Ruiz', 'Carretera de Haro, km 4', '26200', 'Haro', '941 31 07 55', '609 441 237', 'info@bodegaspenalba.es', 'Proveedor', 'Crianza y reserva. Visitas a la bodega los sábados.'),
('Café Gijón del Norte', 'Begoña Álvarez', 'Calle Corrida, 18', '33206', 'Gijón', '985 34 12 90', '', 'reservas@cafegijonnorte.es', 'Cliente', ''),
('Carpintería Ebanistería Zárate', 'Andrés Zárate López', 'Polígono Los Olivos, nave 12', '28906', 'Getafe', '916 95 22 10', '690 123 456', 'zarate@carpinteriazarate.es', '', 'Muebles a medida; presupuesto sin compromiso.'),
('Cerrajería Rápida Núñez', 'Ramón Núñez', 'Calle Mayor, 45', '03001', 'Alicante', '965 14 78 20', '622 908 114', 'urgencias@cerrajerianunez.es', 'Servicio 24 h', ''),
('Clínica Dental Sonrisa', 'Dra. Lucía Fernández', 'Gran Vía, 60, 1º', '28013', 'Madrid', '915 47 11 08', '', 'citas@clinicasonrisa.es', '', 'Revisión anual en octubre.'),
('Construcciones Ortega e Hijos', 'Sebastián Ortega', 'Calle de la Cantera, 2', '18014', 'Granada', '958 27 44 19', '650 771 302', 'obras@ortegaehijos.es', 'Cliente', 'Reforma de la oficina de la calle Recogidas.'),
('Distribuciones Cántabras S.L.', 'Marta Gutiérrez Sainz', 'Avenida de los Castros, 9', '39005', 'Santander', '942 20 56 73', '', 'ventas@discantabras.es', 'Distribuidor', ''),
('Editorial Añil', 'Nuria Castaño', 'Calle de Atocha, 101', '28012', 'Madrid', '914 29 30 31', '661 220 440', 'redaccion@editorialanil.es', '', 'Catálogo de otoño pendiente de recibir.'),
('Electricidad Hernández', 'José Luis Hernández', 'Calle Tajo, 14', '45003', 'Toledo', '925 22 18 90', '609 552 781', 'averias@electricidadhernandez.es', 'Instalador', ''),
('Estudio de Arquitectura Bóveda', 'Elena Sáez Roldán', 'Paseo de Gracia, 88', '08008', 'Barcelona', '932 15 60 44', '', 'estudio@arquitecturaboveda.es', '', 'Proyecto de la nave de Sabadell.'),
('Farmacia Pérez Ordóñez', 'Concepción Pérez', 'Plaza Mayor, 1', '37002', 'Salamanca', '923 21 40 16', '', 'farmacia@perezordonez.es', '', 'Abierta los domingos por la mañana.'),
('Ferretería La Tuerca', 'Álvaro Domínguez', 'Calle Real, 23', '15402', 'Ferrol', '981 35 12 77', '647 301 998', 'latuerca@ferreterialatuerca.es', 'Proveedor', ''),
('Frutas y Verduras Huerta de Murcia', 'Encarnación Sánchez', 'Mercado de Verónicas, puesto 31', '30004', 'Murcia', '968 21 93 05', '608 772 910', 'huerta@frutasmurcia.es', '', 'Reparto martes y viernes.'),
('Gráficas Ébano', 'Tomás Iglesias', 'Calle de la Imprenta, 5', '47008', 'Valladolid', '983 47 22 61', '', 'pedidos@graficasebano.es', 'Imprenta', 'Tarjetas y sobres con membrete.'),
('Hotel Mirador de la Alhambra', 'Inés Morales', 'Cuesta de Gomérez, 30', '18009', 'Granada', '958 22 61 90', '', 'recepcion@hotelmiradoralhambra.es', 'Cliente', 'Convenio para empleados: 15 % de descuento.'),
('Informática Avanzada Galicia', 'Xosé Manuel Rivas', 'Rúa do Vilar, 50', '15705', 'Santiago de Compostela', '981 56 33 12', '686 400 219', 'soporte@iagalicia.es', 'Soporte técnico', 'Contrato de mantenimiento hasta diciembre.'),
('José Ñúñez', 'José Ñúñez Córdoba', 'Calle Ñandú, 8, 3º A', '14001', 'Córdoba', '957 47 25 36', '611 234 567', 'jose.nunez@correo.es', 'Particular', 'Prefiere que le llamen por la tarde.'),
('Joyería Marqués', 'Amparo Marqués Vidal', 'Calle Colón, 12', '46004', 'Valencia', '963 51 28 40', '', 'joyeria@joyeriamarques.es', '', ''),
('Laboratorios Albéniz', 'Dr. Ignacio Albéniz', 'Parque Tecnológico, edificio 3', '31192', 'Mutilva', '948 29 10 55', '620 118 334', 'contacto@labalbeniz.es', 'Proveedor', 'Análisis de calidad del agua.'),
('Librería El Quijote', 'Pilar Cervera', 'Calle de la Mancha, 19', '13001', 'Ciudad Real', '926 21 48 03', '', 'libros@libreriaquijote.es', 'Cliente', 'Encargos de libros de texto en septiembre.'),
('Limpiezas Integrales Montaña', 'Ángel Montaña Prieto', 'Calle Ebro, 40', '22004', 'Huesca', '974 23 17 85', '699 051 433', 'info@limpiezasmontana.es', '', 'Limpieza de la oficina los lunes.'),
('Mariscos Rías Baixas', 'Carmen Otero', 'Puerto Pesquero, lonja 4', '36202', 'Vigo', '986 43 20 18', '617 889 002', 'ventas@mariscosriasbaixas.es', 'Proveedor', 'Pedidos antes de las 10:00.'),
('Mudanzas Ágiles', 'Francisco Javier Ruiz', 'Polígono Industrial Sur, 15', '06010', 'Badajoz', '924 27 66 31', '645 910 220', 'presupuestos@mudanzasagiles.es', '', ''),
('Óptica Visión Clara', 'Raquel Beltrán', 'Calle San Fernando, 27', '11004', 'Cádiz', '956 22 40 91', '', 'optica@visionclara.es', '', 'Gafas graduadas de repuesto encargadas.'),
('Panadería Obrador San Antón', 'Jesús Calvo', 'Plaza de San Antón, 6', '09003', 'Burgos', '947 20 11 64', '', 'obrador@sananton.es', 'Proveedor', 'Pan para la cafetería, a diario.'),
('Papelería Central de Oviedo', 'Covadonga Fernández', 'Calle Uría, 31', '33003', 'Oviedo', '985 21 09 48', '', 'central@papeleriaoviedo.es', '', ''),
('Quesos Artesanos de La Mancha', 'Julián Ortiz Moreno', 'Camino del Molino, s/n', '02640', 'Almansa', '967 34 15 02', '626 778 115', 'quesos@artesanosmancha.es', 'Proveedor', 'Queso manchego curado, lotes de 12 piezas.'),
('Restaurante Asador Txoko', 'Aitor Etxeberria', 'Calle Fueros, 9', '01005', 'Vitoria-Gasteiz', '945 14 22 87', '', 'reservas@asadortxoko.es', 'Cliente', 'Comida de empresa en diciembre.'),
('Seguros Pirineo', 'Montserrat Puig', 'Rambla de Cataluña, 45', '08007', 'Barcelona', '934 87 21 30', '639 204 551', 'siniestros@segurospirineo.es', 'Aseguradora', 'Póliza de la flota renovada en marzo.'),
('Talleres Mecánicos Güemes', 'Óscar Güemes', 'Calle del Motor, 3', '39600', 'Maliaño', '942 25 08 13', '670 330 118', 'taller@guemes.es', 'Proveedor', 'Revisión de las furgonetas cada 15.000 km.'),
('Transportes Peña y Castro', 'Fernando Castro', 'Avenida del Puerto, 210', '46024', 'Valencia', '963 67 44 20', '609 220 781', 'trafico@penaycastro.es', 'Transportista', ''),
('Uniformes Laborales Díaz', 'Rosario Díaz', 'Calle Industria, 17', '29006', 'Málaga', '952 33 45 07', '', 'ventas@uniformesdiaz.es', '', 'Tallas del personal nuevo enviadas.'),
('Veterinaria Los Álamos', 'Dra. Sofía León', 'Avenida de los Álamos, 4', '10005', 'Cáceres', '927 24 16 39', '', 'clinica@vetalamos.es', '', ''),
('Viajes Horizonte Azul', 'Beatriz Campos', 'Calle Larios, 2', '29005', 'Málaga', '952 22 80 14', '654 003 221', 'reservas@horizonteazul.es', 'Agencia', 'Viaje de la feria de Múnich en febrero.'),
('Zapatería Calzados Elche', 'Vicente Ferrándiz', 'Calle Corredora, 33', '03203', 'Elche', '965 45 12 70', '', 'tienda@calzadoselche.es', '', '');
