/*
 * Checks the configuration object that an NF-e engine carries: its defaults, the clean-up done by
 * its setters, the folders it works out for saved files, and its storage in an INI file. Each test
 * builds engines of its own, changes values through the Geral and Arquivos groups and reads back
 * the effect, at times through the engine itself. The INI test writes with one engine and reads
 * with others, and there the cipher key has to be set before the file is written or read.
 */
#include "fiscal/nfe/engine/FiscNFe.h"
#include "common/base/IniFile.h"
#include "tests/fiscal/nfe/engine/MotorTeste.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(TConfiguracoesNFe, SecaoRecursoEGruposDoNFe)
{
    TFiscNFe nfe;
    TConfiguracoesNFe& c = nfe.Configuracoes();
    EXPECT_EQ(c.SessaoIni(), QStringLiteral("NFe"));
    EXPECT_EQ(c.WebServices().ResourceName(), QStringLiteral("FiscNFeServicos"));
    // Going through the base type shows that the base accessors also hand out the NF-e groups;
    // calling c.Geral() directly would prove only what its declared return type says.
    EXPECT_NE(dynamic_cast<TGeralConfNFe*>(&static_cast<TConfiguracoes&>(c).Geral()), nullptr);
    EXPECT_NE(dynamic_cast<TArquivosConfNFe*>(&static_cast<TConfiguracoes&>(c).Arquivos()), nullptr);
    EXPECT_EQ(c.Geral().ModeloDF(), TpcnModeloDF::moNFe);
    EXPECT_EQ(c.Geral().ModeloDFCodigo(), 55);
    EXPECT_EQ(c.Geral().VersaoDF(), TpcnVersaoDF::ve400);
    EXPECT_EQ(c.Geral().VersaoQRCode(), TpcnVersaoQrCode::veqr200);
    EXPECT_TRUE(c.Geral().CamposFatObrigatorios());
    // The numeric code and the engine's model name both follow this value, so one call turns 55
    // into 65 and the name into NFCe.
    c.Geral().SetModeloDF(TpcnModeloDF::moNFCe);
    EXPECT_EQ(c.Geral().ModeloDFCodigo(), 65);
    EXPECT_EQ(nfe.GetNomeModeloDFe(), QStringLiteral("NFCe"));
}

TEST(TConfiguracoesNFe, IdCSCComSeisDigitosECSCSemBrancos)
{
    TGeralConfNFe g(nullptr);
    // The identifier is kept as a number of six digits: blanks are dropped and zeros added on the
    // left, so " 7 " becomes 000007, while text that is no number, such as "abc", becomes 000000.
    const struct
    {
        const char* entrada;
        const char* guardado;
    } casos[] = {
        {"abc", "000000"}, {"12", "000012"}, {"1", "000001"}, {" 7 ", "000007"}, {"123456", "123456"},
    };
    for (const auto& caso : casos) {
        g.SetIdCSC(QString::fromLatin1(caso.entrada));
        EXPECT_EQ(g.IdCSC(), QString::fromLatin1(caso.guardado)) << caso.entrada;
    }
    g.SetCSC(QStringLiteral("  SEGREDO-123  "));
    EXPECT_EQ(g.CSC(), QStringLiteral("SEGREDO-123"));
    EXPECT_TRUE(g.TemCSC());
    // An empty code counts as no code, so setting one is the way to clear it.
    g.SetCSC(QString());
    EXPECT_FALSE(g.TemCSC());
}

TEST(TConfiguracoesNFe, PastasDeDocumentosEventosEInutilizacoes)
{
    {
        nfemotor::Motor m(TpcnModeloDF::moNFCe);
        TArquivosConfNFe& a = m.nfe.Configuracoes().Arquivos();
        a.SetSepararPorModelo(true);
        const QString raiz = m.pasta.path();
        // Model 0 means the engine's own model, hence NFCe here, while the explicit 55 below wins
        // over the engine and leads to the NFe folder.
        EXPECT_EQ(QDir::cleanPath(a.GetPathNFe(QDateTime(), QString(), QString(), 0)),
                  raiz + QStringLiteral("/nfe/NFCe"));
        EXPECT_EQ(QDir::cleanPath(a.GetPathNFe(QDateTime(), QString(), QString(), 55)),
                  raiz + QStringLiteral("/nfe/NFe"));
    }
    nfemotor::Motor m(TpcnModeloDF::moNFe);
    TArquivosConfNFe& a = m.nfe.Configuracoes().Arquivos();
    a.SetAdicionarLiteral(true);
    const QString raiz = m.pasta.path();
    // The literal adds two levels under the event root: the fixed name Evento, then the name of
    // the event type, the same kind of name that NomeTipoEvento gives.
    const QString evento = a.GetPathEvento(TFiscTipoEvento::teCancelamento, QString(), QString(), QDateTime());
    EXPECT_EQ(QDir::cleanPath(evento), raiz + QStringLiteral("/evento/Evento/Cancelamento"));
    // The folder must be on disk once its path has been handed out, so that a caller can write
    // there straight away.
    EXPECT_TRUE(QDir(evento).exists());
    EXPECT_EQ(TArquivosConfNFe::NomeTipoEvento(TFiscTipoEvento::teCCe), QStringLiteral("CCe"));
    // The CNPJ and the model passed leave no trace in this path: with these settings only the
    // literal Inu is added to the root.
    EXPECT_EQ(QDir::cleanPath(a.GetPathInu(QStringLiteral("11222333000181"), QString(), QStringLiteral("NFe"))),
              raiz + QStringLiteral("/inu/Inu"));
    // SetSepararPorModelo is not called in this block, yet the literal also ends the path with a
    // model name, and it follows the 65 passed in rather than the NF-e engine.
    EXPECT_EQ(QDir::cleanPath(a.GetPathNFe(QDateTime(), QString(), QString(), 65)), raiz + QStringLiteral("/nfe/NFCe"));
}

TEST(TConfiguracoesNFe, IniGuardaOCSCSoCifrado)
{
    QTemporaryDir dir;
    const QString arquivo = dir.path() + QStringLiteral("/nfe.ini");
    const QString csc = QStringLiteral("CSC-MUITO-SECRETO-42");
    {
        TFiscNFe nfe;
        TConfiguracoesNFe& c = nfe.Configuracoes();
        // The key has to be in place before GravarIni, which leaves the code out when there is
        // none.
        c.SetChaveCryptINI("chave-do-ini");
        c.Geral().SetCSC(csc);
        c.Geral().SetIdCSC(QStringLiteral("2"));
        c.Geral().SetModeloDF(TpcnModeloDF::moNFCe);
        c.Geral().SetVersaoQRCode(TpcnVersaoQrCode::veqr300);
        c.Geral().SetForcarGerarTagRejeicao938(TForcarGeracaoTag::fgtSempre);
        c.Arquivos().SetPathNFe(QStringLiteral("/srv/nfe"));
        c.Arquivos().SetSalvarEvento(true);
        TIniFile ini(arquivo);
        // GravarIni only fills the TIniFile object; the file read further down exists because of
        // Save.
        c.GravarIni(ini);
        ASSERT_TRUE(ini.Save());
    }
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray texto = f.readAll();
    // Both the plain text and its Base64 form are looked for, since a code that was merely encoded
    // could be read back by anyone with the file.
    EXPECT_FALSE(texto.contains(csc.toUtf8())) << texto.constData();
    EXPECT_FALSE(texto.contains(csc.toUtf8().toBase64()));
    // The value fgtSempre is stored as the number 3 under this name, so renumbering the enum would
    // change the meaning of files already saved.
    EXPECT_TRUE(texto.contains("TagNT2018005=3"));

    TFiscNFe lido;
    TConfiguracoesNFe& c = lido.Configuracoes();
    c.SetChaveCryptINI("chave-do-ini");
    TIniFile ini(arquivo);
    c.LerIni(ini);
    EXPECT_EQ(c.Geral().CSC(), csc);
    // The "2" given before saving comes back in its padded form.
    EXPECT_EQ(c.Geral().IdCSC(), QStringLiteral("000002"));
    EXPECT_EQ(c.Geral().ModeloDFCodigo(), 65);
    EXPECT_EQ(c.Geral().VersaoQRCode(), TpcnVersaoQrCode::veqr300);
    EXPECT_EQ(c.Arquivos().PathNFe(), QStringLiteral("/srv/nfe"));
    EXPECT_TRUE(c.Arquivos().SalvarEvento());

    // Another key cannot read it: the reading stops instead of running without the code.
    TFiscNFe outro;
    outro.Configuracoes().SetChaveCryptINI("outra");
    EXPECT_THROW(outro.Configuracoes().LerIni(ini), EFiscDFeException);

    // Without a key the code is not written at all.
    TFiscNFe semChave;
    semChave.Configuracoes().Geral().SetCSC(csc);
    TIniFile ini2(dir.path() + QStringLiteral("/sem.ini"));
    semChave.Configuracoes().GravarIni(ini2);
    // The entry is looked up in the object that GravarIni filled, so no Save is needed.
    EXPECT_FALSE(ini2.ValueExists(QStringLiteral("NFe"), QStringLiteral("CSC")));
}

TEST(TConfiguracoesNFe, AssignCopiaOsGruposDoNFe)
{
    TFiscNFe a, b;
    a.Configuracoes().Geral().SetModeloDF(TpcnModeloDF::moNFCe);
    a.Configuracoes().Geral().SetCSC(QStringLiteral("X1"));
    a.Configuracoes().Geral().SetIdCSC(QStringLiteral("3"));
    a.Configuracoes().Arquivos().SetPathEvento(QStringLiteral("/e"));
    a.Configuracoes().Arquivos().SetEmissaoPathNFe(true);
    // The target starts as a fresh engine with the NF-e defaults, so 65 and the other values below
    // can only have come from the copy. The identifier arrives as 000003, already padded by the
    // setter of the source.
    b.Configuracoes().Assign(a.Configuracoes());
    EXPECT_EQ(b.Configuracoes().Geral().ModeloDFCodigo(), 65);
    EXPECT_EQ(b.Configuracoes().Geral().CSC(), QStringLiteral("X1"));
    EXPECT_EQ(b.Configuracoes().Geral().IdCSC(), QStringLiteral("000003"));
    EXPECT_EQ(b.Configuracoes().Arquivos().PathEvento(), QStringLiteral("/e"));
    EXPECT_TRUE(b.Configuracoes().Arquivos().EmissaoPathNFe());
}
