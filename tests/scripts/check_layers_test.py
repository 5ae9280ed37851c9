#!/usr/bin/env python3
"""Tests of scripts/check-layers.py: small made-up trees and a copy of the real one."""
import importlib.util
import os
import shutil
import subprocess
import sys
import tempfile
import textwrap
import unittest

RAIZ = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
SCRIPT = os.path.join(RAIZ, "scripts", "check-layers.py")


def rodar(arvore, pendentes=()):
    """Runs the check on a tree with the given pending keys instead of the script's own list."""
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write("\n".join(pendentes) + "\n")
    try:
        r = subprocess.run([sys.executable, SCRIPT, "--pending", f.name, arvore], capture_output=True, text=True)
    finally:
        os.remove(f.name)
    return r.returncode, r.stdout + r.stderr


def escrever(raiz, arquivos):
    for nome, texto in arquivos.items():
        caminho = os.path.join(raiz, nome)
        os.makedirs(os.path.dirname(caminho), exist_ok=True)
        with open(caminho, "w", encoding="utf-8") as f:
            f.write(textwrap.dedent(texto))


def carregar_script():
    spec = importlib.util.spec_from_file_location("check_layers", SCRIPT)
    modulo = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(modulo)
    return modulo


# A tree in order, one library per layer or so: support (base, xml) < database < integration <
# data < engines (fiscal, a payment engine using integration) < domain (pos/sale) < ui kit <
# screens (pos/sale/telas) < shell < programs; tests and a bench outside the map.
ARVORE = {
    "CMakeLists.txt": "add_library(fbclient_lib INTERFACE)\ntarget_link_libraries(fbclient_lib INTERFACE ${FB})\n",
    "common/base/CMakeLists.txt": "fisc_library(fisc_base DEPS Qt6::Core)  # lowest\n",
    "common/base/Base.h": "#pragma once\n#include <QString>\n",
    "common/base/Base.cpp": '#include "common/base/Base.h"\n#include "Base.h"\n',
    "common/xml/CMakeLists.txt": "fisc_library(common_xml DEPS fisc_base PkgConfig::LIBXML2)\n",
    "common/xml/Xml.h": '#pragma once\n#include "common/base/Base.h"\n#include <libxml/tree.h>\n',
    "common/db/CMakeLists.txt": "fisc_library(common_db\n  DEPS fisc_base fbclient_lib Qt6::Sql)\n",
    "common/db/Banco.h": '#pragma once\n#include "common/base/Base.h"\n',
    "common/integracao/CMakeLists.txt": "fisc_library(common_integracao DEPS fisc_base)\n",
    "common/integracao/Envio.h": "#pragma once\n",
    "common/dados/CMakeLists.txt": "fisc_library(common_dados DEPS common_db common_integracao)\n",
    "common/dados/Dados.h": '#pragma once\n#include "common/db/Banco.h"\n#include "common/base/Base.h"  // through common_db\n',
    "common/dados/Dados.cpp": """\
        #include "common/dados/Dados.h"
        // the screens show what this returns
        QString Ler() { return QStringLiteral("SELECT CODIGO, NOME FROM PRODUTO WHERE CODIGO = ?"); }
        """,
    "fiscal/engine/CMakeLists.txt": "fisc_library(fiscal_engine DEPS common_xml fisc_base)\n",
    "fiscal/engine/Motor.h": '#pragma once\n#include "common/xml/Xml.h"\n',
    "payments/tef/CMakeLists.txt": "fisc_library(payments_tef DEPS fiscal_engine common_integracao fisc_base)\n",
    "payments/tef/Tef.h": '#pragma once\n#include "common/integracao/Envio.h"\n#include "fiscal/engine/Motor.h"\n',
    "pos/sale/CMakeLists.txt": "fisc_library(pos_sale DEPS common_dados payments_tef)\n",
    "pos/sale/Venda.h": '#pragma once\n#include "common/dados/Dados.h"\n',
    "pos/sale/Venda.cpp": """\
        #include "pos/sale/Venda.h"
        #include "payments/tef/Tef.h"
        bool Gravar() {
          try { return true; } catch (...) { return false; }
        }
        """,
    "common/ui/CMakeLists.txt": "fisc_library(common_ui DEPS common_dados Qt6::Widgets)\n",
    "common/ui/Dialogo.h": '#pragma once\n#include "common/dados/Dados.h"\n',
    "pos/sale/telas/CMakeLists.txt": "fisc_library(pos_sale_telas DEPS pos_sale common_ui)\n",
    "pos/sale/telas/Tela.h": '#pragma once\n#include "pos/sale/Venda.h"\n#include "common/ui/Dialogo.h"\n',
    "pos/sale/telas/Tela.cpp": r"""
        #include "pos/sale/telas/Tela.h"
        // SELECT * FROM PRODUTO is what the logic reads; catch (...) {} is no code here
        /* UPDATE PRODUTO SET A = 1 */
        void Mostrar() {
          Legenda("Selecione o produto");
          Legenda("Selecionar todos");
          Menu(u"Execute Script");
          Verbo("DELETE");
          Aviso("update conflicts with concurrent update");
          Aviso("catch (...) {}");
          Caracter('"'); Numero(1'000'000);
          try { Abrir(); } catch (...) {
            Registrar("falhou");  // and goes on
          }
        }
        """,
    "shell/CMakeLists.txt": "fisc_library(shell DEPS pos_sale_telas common_ui)\n",
    "shell/Janela.cpp": '#include "pos/sale/telas/Tela.h"\nvoid Abrir() { Titulo("Caixa"); }\n',
    "programs/caixa/CMakeLists.txt": (
        'file(GLOB _src "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")\nadd_executable(caixa ${_src})\n'
        "target_link_libraries(caixa PRIVATE shell)\n"),
    "programs/caixa/main.cpp": '#include "shell/Janela.h"\n#include "pos/sale/Venda.h"\n',
    "tests/support/CMakeLists.txt": 'file(GLOB _src "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")\nadd_library(fisc_testsupport STATIC ${_src})\n',
    "tests/support/Paths.h": "#pragma once\n",
    "tests/support/ajuda/CMakeLists.txt": "add_library(ajuda_venda INTERFACE)\ntarget_link_libraries(ajuda_venda INTERFACE pos_sale)\n",
    "tests/support/ajuda/Ajuda.h": '#pragma once\n#include "pos/sale/Venda.h"\n',
    "tests/common/base/CMakeLists.txt": "fisc_test(test_common_base LABELS x DEPS fisc_base)\n",
    "tests/common/base/BaseTest.cpp": '#include "common/base/Base.h"\n#include "tests/support/Paths.h"\n',
    "tests/pos/sale/CMakeLists.txt": "fisc_test(test_pos_sale LABELS x DEPS pos_sale ajuda_venda)\n",
    "tests/pos/sale/VendaTest.cpp": """\
        #include "tests/support/ajuda/Ajuda.h"
        #include "common/base/Base.h"
        TEST(Venda, Grava) { Executar("DELETE FROM VENDAS"); }
        """,
    "bench/CMakeLists.txt": "add_executable(bench_venda BenchVenda.cpp)\ntarget_link_libraries(bench_venda PRIVATE pos_sale)\n",
    "bench/BenchVenda.cpp": '#include "pos/sale/Venda.h"\n',
}

UMBRELLA = {"common/CMakeLists.txt": "add_library(common INTERFACE)\ntarget_link_libraries(common INTERFACE common_ui common_db)\n"}


def anexar(arquivo, texto):
    """The tree's file with text appended."""
    return {arquivo: textwrap.dedent(ARVORE[arquivo]) + textwrap.dedent(texto)}


def trocar(arquivo, antes, depois):
    """The tree's file with one text replaced."""
    original = ARVORE[arquivo]
    assert antes in original, (arquivo, antes)
    return {arquivo: original.replace(antes, depois)}


class ArvoreFeita(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="camadas_")
        escrever(self.dir, ARVORE)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def com(self, mudancas):
        """A fresh copy of the tree with the changes, removed at the end of the test."""
        dir_ = tempfile.mkdtemp(prefix="camadas_caso_")
        self.addCleanup(shutil.rmtree, dir_)
        escrever(dir_, ARVORE)
        escrever(dir_, mudancas)
        return dir_

    def test_arvore_em_ordem_passa(self):
        codigo, saida = rodar(self.dir)
        self.assertEqual(codigo, 0, saida)
        self.assertIn("layers: ok", saida)
        self.assertNotIn("fault", saida)

    def test_formas_recusadas(self):
        casos = [
            # (case, changes, the fault's key)
            # includes outside the dependency closure
            ("lower includes higher", anexar("common/base/Base.cpp", '#include "common/db/Banco.h"\n'),
             "include common/base/Base.cpp -> common/db/Banco.h"),
            ("a test includes a library not in its DEPS", anexar("tests/common/base/BaseTest.cpp", '#include "pos/sale/Venda.h"\n'),
             "include tests/common/base/BaseTest.cpp -> pos/sale/Venda.h"),
            ("a test includes test help not in its DEPS",
             anexar("tests/common/base/BaseTest.cpp", '#include "tests/support/ajuda/Ajuda.h"\n'),
             "include tests/common/base/BaseTest.cpp -> tests/support/ajuda/Ajuda.h"),
            ("test support includes a library", anexar("tests/support/Paths.h", '#include "common/base/Base.h"\n'),
             "include tests/support/Paths.h -> common/base/Base.h"),
            ("a library includes a test", anexar("pos/sale/Venda.cpp", '#include "tests/pos/sale/VendaTest.cpp"\n'),
             "include pos/sale/Venda.cpp -> tests/pos/sale/VendaTest.cpp"),
            ("a dependency in a comment does not count",
             trocar("common/dados/CMakeLists.txt", "DEPS common_db common_integracao)", "DEPS common_integracao)  # common_db"),
             "include common/dados/Dados.h -> common/db/Banco.h"),
            # angle brackets around a project header (also outside DEPS: both faults)
            ("angle-bracket include", anexar("pos/sale/telas/Tela.cpp", "#include <pos/sale/Venda.h>\n"),
             "angle-include pos/sale/telas/Tela.cpp -> pos/sale/Venda.h"),
            ("angle-bracket include outside DEPS", anexar("common/base/Base.h", "#include <common/ui/Dialogo.h>\n"),
             "include common/base/Base.h -> common/ui/Dialogo.h"),
            # the map
            ("a library no layer places", {"relatorios/CMakeLists.txt": "fisc_library(relatorios DEPS fisc_base)\n"},
             "unplaced relatorios"),
            ("a room of a placed folder one level too deep",
             {"backoffice/vendas/fechamento/CMakeLists.txt": "fisc_library(backoffice_vendas_fechamento DEPS fisc_base)\n"},
             "unplaced backoffice/vendas/fechamento"),
            ("a lower room on a higher one", trocar("common/db/CMakeLists.txt", "DEPS fisc_base", "DEPS common_dados fisc_base"),
             "higher-layer common_db -> common_dados"),
            ("logic on the ui kit", trocar("pos/sale/CMakeLists.txt", "DEPS common_dados", "DEPS common_ui common_dados"),
             "higher-layer pos_sale -> common_ui"),
            ("screens on the shell", trocar("pos/sale/telas/CMakeLists.txt", "DEPS pos_sale", "DEPS shell pos_sale"),
             "higher-layer pos_sale_telas -> shell"),
            ("the shell on a program", trocar("shell/CMakeLists.txt", "DEPS pos_sale_telas", "DEPS caixa pos_sale_telas"),
             "higher-layer shell -> caixa"),
            ("logic on its screens", trocar("pos/sale/CMakeLists.txt", "DEPS common_dados", "DEPS pos_sale_telas common_dados"),
             "screen-dep pos_sale -> pos_sale_telas"),
            ("the ui kit on a screen", trocar("common/ui/CMakeLists.txt", "DEPS common_dados", "DEPS pos_sale_telas common_dados"),
             "screen-dep common_ui -> pos_sale_telas"),
            ("a fiscal engine on the database", trocar("fiscal/engine/CMakeLists.txt", "DEPS common_xml", "DEPS common_db common_xml"),
             "engine-use fiscal_engine -> common_db"),
            ("a fiscal engine on integration",
             trocar("fiscal/engine/CMakeLists.txt", "DEPS common_xml", "DEPS common_integracao common_xml"),
             "engine-use fiscal_engine -> common_integracao"),
            ("a payment engine on data", trocar("payments/tef/CMakeLists.txt", "DEPS fiscal_engine", "DEPS common_dados fiscal_engine"),
             "engine-use payments_tef -> common_dados"),
            ("a library on test code", trocar("pos/sale/CMakeLists.txt", "DEPS common_dados", "DEPS fisc_testsupport common_dados"),
             "test-dep pos_sale -> fisc_testsupport"),
            # umbrella targets, for libraries, programs and tests alike, and what they bundle
            ("an umbrella in a program", {**UMBRELLA, "programs/caixa/CMakeLists.txt":
                                          ARVORE["programs/caixa/CMakeLists.txt"].replace("PRIVATE shell", "PRIVATE shell common")},
             "umbrella caixa -> common"),
            ("an umbrella in a test", {**UMBRELLA, **trocar("tests/pos/sale/CMakeLists.txt", "DEPS pos_sale", "DEPS common pos_sale")},
             "umbrella test_pos_sale -> common"),
            ("an umbrella in an engine", {**UMBRELLA, **trocar("fiscal/engine/CMakeLists.txt", "DEPS common_xml", "DEPS common common_xml")},
             "umbrella fiscal_engine -> common"),
            ("what an umbrella bundles", {**UMBRELLA, **trocar("fiscal/engine/CMakeLists.txt", "DEPS common_xml", "DEPS common common_xml")},
             "higher-layer fiscal_engine -> common_ui"),
            # SQL in the screens and the shell
            ("a query in a screen", anexar("pos/sale/telas/Tela.cpp", 'auto q = QStringLiteral("SELECT CODIGO FROM PRODUTO");\n'),
             "sql pos/sale/telas/Tela.cpp"),
            ("a query in the shell", anexar("shell/Janela.cpp", 'void Marcar() { Executar("UPDATE CONFIG SET TELA = ?"); }\n'),
             "sql shell/Janela.cpp"),
            ("adjacent literals, lower case, leading blanks",
             anexar("pos/sale/telas/Tela.cpp", 'auto q = "  select codigo, nome "\n           // the rest\n           "from produto";\n'),
             "sql pos/sale/telas/Tela.cpp"),
            ("a raw literal", anexar("pos/sale/telas/Tela.cpp", 'auto q = R"(\n  DELETE FROM VENDAS WHERE CODIGO = ?)";\n'),
             "sql pos/sale/telas/Tela.cpp"),
            # empty catch (...) anywhere, tests included
            ("empty catch", anexar("pos/sale/Venda.cpp", "void F() { try { G(); } catch (...) {} }\n"),
             "empty-catch pos/sale/Venda.cpp"),
            ("empty catch with a comment in a test",
             anexar("tests/pos/sale/VendaTest.cpp", "void F() {\n  try { G(); }\n  catch( ... ) {\n    // ignored\n    /* twice */\n  }\n}\n"),
             "empty-catch tests/pos/sale/VendaTest.cpp"),
            # standard exceptions thrown outside tests
            ("a standard exception in a library",
             anexar("pos/sale/Venda.cpp", 'void F() { throw std::runtime_error("sem venda"); }\n'),
             "std-throw pos/sale/Venda.cpp"),
        ]
        for caso, mudancas, chave in casos:
            with self.subTest(caso=caso):
                codigo, saida = rodar(self.com(mudancas))
                self.assertEqual(codigo, 1, saida)
                self.assertIn(f"layer fault: [{chave}] ", saida)
                linha = next(x for x in saida.splitlines() if f"[{chave}]" in x)
                self.assertRegex(linha, r"\] \S+.*; ", "one line naming where and the fix")

    def test_linha_do_catch_vazio_e_da_consulta(self):
        dir_ = self.com(anexar("pos/sale/telas/Tela.cpp", '\nvoid H() {\n  try { G(); } catch (...) { }\n  Ler("MERGE INTO T USING S ON T.A = S.A");\n}\n'))
        codigo, saida = rodar(dir_)
        self.assertEqual(codigo, 1, saida)
        with open(os.path.join(dir_, "pos/sale/telas/Tela.cpp"), encoding="utf-8") as f:
            linhas = f.read().splitlines()
        catch = next(i for i, x in enumerate(linhas, 1) if "catch (...) { }" in x)
        self.assertIn(f"pos/sale/telas/Tela.cpp:{catch}: an empty catch", saida)
        self.assertIn(f'pos/sale/telas/Tela.cpp:{catch + 1}: SQL text "MERGE INTO T USING S ON T.A = S.A"', saida)

    def test_consulta_permitida_fora_das_telas(self):
        # The same query the screen may not hold is the logic's business, and tests run SQL freely.
        codigo, saida = rodar(self.com(anexar("pos/sale/Venda.cpp", 'auto q = "SELECT CODIGO FROM PRODUTO";\n')))
        self.assertEqual(codigo, 0, saida)

    def test_excecao_padrao_nos_testes(self):
        # Tests and their support throw what they like; the system itself does not.
        codigo, saida = rodar(self.com(anexar("tests/pos/sale/VendaTest.cpp", 'void F() { throw std::runtime_error("x"); }\n')))
        self.assertEqual(codigo, 0, saida)

    def test_pendentes(self):
        catch = anexar("pos/sale/Venda.cpp", "void F() { try { G(); } catch (...) {} }\nvoid H() { try { G(); } catch (...) {} }\n")
        consulta = anexar("shell/Janela.cpp", 'auto q = "INSERT INTO T (A) VALUES (1)";\n')
        casos = [
            # (case, changes, pending keys, exit status, texts of the output)
            ("a listed fault is tolerated and reported once", catch, ["empty-catch pos/sale/Venda.cpp"], 0,
             ["pending: [empty-catch pos/sale/Venda.cpp] pos/sale/Venda.cpp:6: an empty catch", "(and 1 more)",
              "layers: ok (1 pending)"]),
            ("an entry whose fault is gone is refused", catch, ["empty-catch pos/sale/Venda.cpp", "umbrella caixa -> common"], 1,
             ["layer fault: [umbrella caixa -> common] is listed as pending but no longer occurs; remove it"]),
            ("a fault beside a listed one is refused", {**catch, **consulta}, ["empty-catch pos/sale/Venda.cpp"], 1,
             ["pending: [empty-catch pos/sale/Venda.cpp]", "layer fault: [sql shell/Janela.cpp]"]),
        ]
        for caso, mudancas, pendentes, esperado, textos in casos:
            with self.subTest(caso=caso):
                codigo, saida = rodar(self.com(mudancas), pendentes)
                self.assertEqual(codigo, esperado, saida)
                for texto in textos:
                    self.assertIn(texto, saida)
                self.assertNotIn("layer fault: [empty-catch", saida)


class TextosSql(unittest.TestCase):
    """Which literals of a screen read as SQL."""

    def test_textos(self):
        sql_re = carregar_script().SQL_RE
        casos = [
            ("SELECT CODIGO, NOME FROM PRODUTO", True),
            ("SELECT FIRST 1 FOTO FROM PRODUTO WHERE EMPRESA = ?", True),
            ("SELECT COUNT(*) FROM USUARIOS", True),
            ("SELECT E.*, C.UF FROM EMPRESA E", True),
            ("SELECT %1 FROM EMPRESA WHERE CODIGO = ?", True),
            ("SELECT %1%2 WHERE M.CODIGO = ?", True),
            ("SELECT (SELECT COUNT(*) FROM T), 1 FROM RDB$DATABASE", True),
            ("SELECT ", True),
            ("  select a, b ", True),
            ("INSERT INTO PESSOA (CODIGO) VALUES (?)", True),
            ("UPDATE OR INSERT INTO TELAS (CODIGO) VALUES (?) MATCHING (CODIGO)", True),
            ("UPDATE %1 SET %2 = ?", True),
            ("UPDATE VENDAS_FPG L SET L.FEZ_TEF = 'N'", True),
            ("delete from PRODUTO where 1=0;", True),
            ("MERGE INTO T USING S ON T.A = S.A WHEN MATCHED THEN UPDATE SET B = 1", True),
            ("EXECUTE PROCEDURE GERAR_NUMERO(?)", True),
            ("\n    EXECUTE STATEMENT 'x'", True),
            ("WITH X AS (SELECT A FROM T) SELECT * FROM X", True),
            ("Selecione o produto", False),
            ("Selecionar todos", False),
            ("Select all", False),
            ("Select item (F2)", False),
            ("Select", False),
            ("Execute Script", False),
            ("Executar", False),
            ("update conflicts with concurrent update", False),
            ("Update available", False),
            ("UPDATE ", False),
            ("DELETE", False),
            ("DELETE /api/webhook/", False),
            ("Deletar", False),
            ("With love", False),
            ("Inserir item", False),
        ]
        for texto, sql in casos:
            with self.subTest(texto=texto):
                self.assertEqual(bool(sql_re.match(texto)), sql)


class CopiaDaArvoreReal(unittest.TestCase):
    """The real libraries with the script's own pending list: the copy passes, and a new fault
    on it fails."""

    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="camadas_real_")
        cls.copia = os.path.join(cls.dir, "arvore")
        ignorar = shutil.ignore_patterns(".git", "build*", "*.sql", "*.csv", "*.xsd", "*.bin")
        shutil.copytree(RAIZ, cls.copia, ignore=ignorar)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    def rodar_real(self):
        r = subprocess.run([sys.executable, SCRIPT, self.copia], capture_output=True, text=True)
        return r.returncode, r.stdout + r.stderr

    def test_copia_passa(self):
        codigo, saida = self.rodar_real()
        self.assertEqual(codigo, 0, saida)

    def test_falhas_novas_na_copia(self):
        casos = [
            # (file, text, replacement or None to append, the fault's key)
            ("common/db/CMakeLists.txt", "fisc_library(common_db DEPS", "fisc_library(common_db DEPS common_dados",
             "higher-layer common_db -> common_dados"),
            ("fiscal/engine/CMakeLists.txt", "fisc_library(fiscal_engine DEPS", "fisc_library(fiscal_engine DEPS common_db",
             "engine-use fiscal_engine -> common_db"),
            ("common/base/InclusaoDeTeste.cpp", None, '#include "common/ui/Dialogo.h"\n',
             "include common/base/InclusaoDeTeste.cpp -> common/ui/Dialogo.h"),
            ("tests/common/base/InclusaoDeTeste.cpp", None, '#include "common/dados/Dados.h"\n',
             "include tests/common/base/InclusaoDeTeste.cpp -> common/dados/Dados.h"),
        ]
        for arquivo, antes, depois, chave in casos:
            with self.subTest(arquivo=arquivo):
                caminho = os.path.join(self.copia, arquivo)
                original = None
                if antes is not None:
                    with open(caminho, encoding="utf-8") as f:
                        original = f.read()
                    self.assertIn(antes, original)
                    texto = original.replace(antes, depois)
                else:
                    texto = depois
                with open(caminho, "w", encoding="utf-8") as f:
                    f.write(texto)
                try:
                    codigo, saida = self.rodar_real()
                finally:
                    if original is None:
                        os.remove(caminho)
                    else:
                        with open(caminho, "w", encoding="utf-8") as f:
                            f.write(original)
                self.assertEqual(codigo, 1, saida)
                self.assertIn(f"layer fault: [{chave}]", saida)


if __name__ == "__main__":
    unittest.main(verbosity=2)
