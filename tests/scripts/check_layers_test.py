#!/usr/bin/env python3
"""Tests of scripts/check-layers.py: small made-up trees and copies of the real one."""
import os
import shutil
import subprocess
import sys
import tempfile
import textwrap
import unittest

RAIZ = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
SCRIPT = os.path.join(RAIZ, "scripts", "check-layers.py")


def rodar(arvore):
    r = subprocess.run([sys.executable, SCRIPT, arvore], capture_output=True, text=True)
    return r.returncode, r.stdout + r.stderr


def escrever(raiz, arquivos):
    for nome, texto in arquivos.items():
        caminho = os.path.join(raiz, nome)
        os.makedirs(os.path.dirname(caminho), exist_ok=True)
        with open(caminho, "w", encoding="utf-8") as f:
            f.write(textwrap.dedent(texto))


# baixa <- alta <- topo; the tests of baixa use only baixa; a header-only helper library.
ARVORE = {
    "baixa/CMakeLists.txt": "fisc_library(baixa DEPS Qt6::Core)  # lowest\n",
    "baixa/A.h": "#pragma once\n",
    "baixa/A.cpp": '#include "baixa/A.h"\n#include "A.h"\n#include <QString>\n',
    "alta/CMakeLists.txt": "fisc_library(alta\n  DEPS baixa Qt6::Sql)\n",
    "alta/B.h": '#pragma once\n#include "baixa/A.h"\n',
    "topo/CMakeLists.txt": "fisc_library(topo DEPS alta)\n",
    "topo/C.cpp": '#include "alta/B.h"\n#include "baixa/A.h"  // through alta\n',
    "prog/CMakeLists.txt": "add_executable(prog main.cpp)\ntarget_link_libraries(prog PRIVATE topo)\n",
    "prog/main.cpp": '#include "topo/C.h"\n#include "alta/B.h"\n',
    "tests/support/CMakeLists.txt": 'file(GLOB _src "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")\nadd_library(fisc_testsupport STATIC ${_src})\n',
    "tests/support/Paths.h": "#pragma once\n",
    "tests/support/ajuda/CMakeLists.txt": "add_library(ajuda_alta INTERFACE)\ntarget_link_libraries(ajuda_alta INTERFACE alta)\n",
    "tests/support/ajuda/Ajuda.h": '#pragma once\n#include "alta/B.h"\n',
    "tests/baixa/CMakeLists.txt": "fisc_test(test_baixa LABELS x DEPS baixa)\n",
    "tests/baixa/ATest.cpp": '#include "baixa/A.h"\n#include "tests/support/Paths.h"\n',
    "tests/alta/CMakeLists.txt": "fisc_test(test_alta LABELS x DEPS alta ajuda_alta)\n",
    "tests/alta/BTest.cpp": '#include "tests/support/ajuda/Ajuda.h"\n#include "baixa/A.h"\n',
}


class ArvoresFeitas(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="camadas_")
        escrever(self.dir, ARVORE)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def test_arvore_em_ordem_passa(self):
        codigo, saida = rodar(self.dir)
        self.assertEqual(codigo, 0, saida)

    def test_inclusoes_fora_das_dependencias_falham(self):
        casos = [
            # (file, include added, text the fault names)
            ("baixa/A.cpp", "alta/B.h", "baixa/A.cpp: includes alta/B.h of alta"),
            ("baixa/A.h", "topo/C.cpp", "baixa/A.h: includes topo/C.cpp of topo"),
            ("alta/B.h", "topo/C.cpp", "of topo, which alta does not list"),
            ("tests/baixa/ATest.cpp", "alta/B.h", "tests/baixa/ATest.cpp: includes alta/B.h of alta, which test_baixa"),
            ("tests/baixa/ATest.cpp", "tests/support/ajuda/Ajuda.h", "of ajuda_alta"),
            ("tests/support/Paths.h", "baixa/A.h", "which fisc_testsupport does not list"),
            ("baixa/A.cpp", "tests/alta/BTest.cpp", "of test_alta"),
        ]
        for arquivo, inclusao, esperado in casos:
            with self.subTest(arquivo=arquivo, inclusao=inclusao):
                caminho = os.path.join(self.dir, arquivo)
                with open(caminho, encoding="utf-8") as f:
                    antes = f.read()
                with open(caminho, "a", encoding="utf-8") as f:
                    f.write(f'#include "{inclusao}"\n')
                codigo, saida = rodar(self.dir)
                with open(caminho, "w", encoding="utf-8") as f:
                    f.write(antes)
                self.assertEqual(codigo, 1, saida)
                self.assertIn(esperado, saida)

    def test_dependencia_comentada_nao_conta(self):
        escrever(self.dir, {"alta/CMakeLists.txt": "fisc_library(alta DEPS Qt6::Sql) # baixa\n"})
        codigo, saida = rodar(self.dir)
        self.assertEqual(codigo, 1, saida)
        self.assertIn("alta/B.h: includes baixa/A.h of baixa", saida)


class CopiaDaArvoreReal(unittest.TestCase):
    """The real libraries: a test of common/base, or common/base itself, including the data layer
    fails; the same include in the data layer's tests passes."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="camadas_real_")
        copia = os.path.join(self.dir, "arvore")
        ignorar = shutil.ignore_patterns(".git", "build*", "*.sql", "*.csv", "*.xsd")
        shutil.copytree(RAIZ, copia, ignore=ignorar)
        self.copia = copia

    def tearDown(self):
        shutil.rmtree(self.dir)

    def acrescentar(self, pasta, inclusao):
        nome = os.path.join(self.copia, pasta, "InclusaoDeTeste.cpp")
        with open(nome, "w", encoding="utf-8") as f:
            f.write(f'#include "{inclusao}"\n')

    def test_dependencia_de_sala_superior_falha(self):
        casos = [
            ("common/db/CMakeLists.txt", "fisc_library(common_db DEPS", "fisc_library(common_db DEPS common_dados",
             "common/db: common_db depends on common_dados of common/dados, a higher room"),
            ("fiscal/engine/CMakeLists.txt", "fisc_library(fiscal_engine DEPS", "fisc_library(fiscal_engine DEPS common_db",
             "fiscal/engine: fiscal_engine depends on common_db; fiscal libraries use common/base only"),
        ]
        for arquivo, antes, depois, esperado in casos:
            with self.subTest(arquivo=arquivo):
                caminho = os.path.join(self.copia, arquivo)
                with open(caminho, encoding="utf-8") as f:
                    original = f.read()
                self.assertIn(antes, original)
                with open(caminho, "w", encoding="utf-8") as f:
                    f.write(original.replace(antes, depois))
                codigo, saida = rodar(self.copia)
                with open(caminho, "w", encoding="utf-8") as f:
                    f.write(original)
                self.assertEqual(codigo, 1, saida)
                self.assertIn(esperado, saida)

    def test_copia_passa(self):
        codigo, saida = rodar(self.copia)
        self.assertEqual(codigo, 0, saida)

    def test_camada_inferior_incluindo_superior_falha(self):
        casos = [
            ("tests/common/base", "common/dados/Dados.h", 1),
            ("common/base", "common/ui/Dialogo.h", 1),
            ("common/dados", "common/ui/Dialogo.h", 1),
            ("common/db", "common/dados/Dados.h", 1),
            ("fiscal/engine", "common/db/FbCliente.h", 1),
            ("tests/common/dados", "common/dados/Dados.h", 0),
            ("fiscal/engine", "common/base/IniFile.h", 0),
        ]
        for pasta, inclusao, esperado in casos:
            with self.subTest(pasta=pasta, inclusao=inclusao):
                self.acrescentar(pasta, inclusao)
                codigo, saida = rodar(self.copia)
                os.remove(os.path.join(self.copia, pasta, "InclusaoDeTeste.cpp"))
                self.assertEqual(codigo, esperado, saida)
                if esperado:
                    self.assertIn(f"{pasta}/InclusaoDeTeste.cpp: includes {inclusao}", saida)


if __name__ == "__main__":
    unittest.main(verbosity=2)
