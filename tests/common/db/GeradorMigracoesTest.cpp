#include "common/db/MigracaoFonte.h"
#include "tests/support/TestPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

void Grava(const QString& caminho, const QByteArray& texto)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto);
}

// Runs the build-time assembler of the migration script on a folder of official tables.
QString Gerar(const QTemporaryDir& d, const QString& data, int* codigo = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(testsupport::binDir() + QStringLiteral("/gerar_migracoes"),
            {d.filePath(QStringLiteral("saida.sql")), d.path(), data, d.filePath(QStringLiteral("b.sql")),
             d.filePath(QStringLiteral("a.sql"))});
    p.waitForFinished(30000);
    if (codigo) *codigo = p.exitCode();
    QFile f(d.filePath(QStringLiteral("saida.sql")));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll()) + QString::fromUtf8(p.readAll());
}

} // namespace

TEST(GeradorMigracoes, MontaOsArquivosEmOrdemEGeraAsSementesDasTabelasOficiais)
{
    QTemporaryDir d;
    Grava(d.filePath("a.sql"), "-- primeiro arquivo\nSELECT 1 FROM RDB$DATABASE;\nCOMMIT;\n--@GERAR cclasstrib\n");
    Grava(d.filePath("b.sql"), "--#MIGRACAO R:seed_nfse_nbs_indop | Seed\n--@GERAR nfse_nbs_indop\n");
    QByteArray cc =
        "cclasstrib,cst,cst_descricao,nome,tipo_aliquota,pred_ibs,pred_cbs,ind_gcredpresoper,ind_gmonopadrao,"
        "ind_gmonoreten,ind_gmonoret,ind_gmonodif,ind_gestornocred,ind_nfeabi,ind_nfe,ind_nfce,ind_cte,ind_cteos,"
        "ind_bpe,ind_bpeta,ind_bpetm,ind_nf3e,ind_nfse,ind_nfsevia,ind_nfcom,ind_dere,ind_nfag,ind_nfgas,dini_vig,"
        "dfim_vig,data_atualizacao,anexo,lc214,nomenclatura\n";
    for (int i = 1; i <= 25; ++i)
        cc +=
            QStringLiteral(
                "%1,000,Tributação integral,\"Nome, com vírgula e 'aspa'\",Padrão,0,60,0,0,0,0,0,0,0,1,1,0,0,0,0,0,0,0,0,0,0,0,0,"
                "2026-01-01,,2026-06-23,,\"Art. 1\",NCM\n")
                .arg(i, 6, 10, QLatin1Char('0'))
                .toUtf8();
    Grava(d.filePath("cclasstrib.csv"), cc);
    Grava(d.filePath("nbs_cindop.csv"),
          "nbs,cindop,item_lc116,cclasstrib,dini_vig,dfim_vig\n"
          "100000001,020202,14.01,000001,2026-01-01,2026-08-31\n" // ended before the reference date
          "100000001,030303,7.02,000001,2026-09-01,\n"
          "100000001,040404,10.05,000001,2026-09-01,\n"
          "100000002,050505,01.01,000001,2027-01-01,\n"); // not in force yet
    int codigo = -1;
    const QString s = Gerar(d, QStringLiteral("2026-09-15"), &codigo);
    ASSERT_EQ(codigo, 0) << s.toStdString();
    // Files in name order: a.sql (legacy part) before b.sql (explicit part).
    EXPECT_LT(s.indexOf(QStringLiteral("-- primeiro arquivo")),
              s.indexOf(QStringLiteral("--#MIGRACAO R:seed_nfse_nbs_indop")));
    EXPECT_FALSE(s.contains(QStringLiteral("--@GERAR")));
    // One NBS, the cIndOp of its lowest service-list item among the rows in force.
    EXPECT_EQ(s.count(QStringLiteral("INTO NFSE_NBS_INDOP")), 1);
    EXPECT_TRUE(s.contains(QStringLiteral("VALUES ('100000001', '030303')")));
    // cClassTrib: legacy blocks of 20 codes, text quoted, then the end of validity of absent codes.
    const auto blocos = TFonteMigracoes::ParseMigracoes(TFonteMigracoes::DivideLinhas(s.toUtf8()), {});
    int blocosCClass = 0;
    for (const TMigracao& m : blocos)
        if (m.Descricao.startsWith(QStringLiteral("-- Tabela oficial cClassTrib (IBS/CBS): codigos"))) ++blocosCClass;
    EXPECT_EQ(blocosCClass, 2);
    EXPECT_EQ(s.count(QStringLiteral("UPDATE OR INSERT INTO CCLASSTRIB_OFICIAL")), 25);
    EXPECT_TRUE(s.contains(QStringLiteral("'Nome, com vírgula e ''aspa'''")));
    EXPECT_TRUE(s.contains(QStringLiteral("UPDATE CCLASSTRIB_OFICIAL SET DFIMVIG = '2026-06-23'")));

    // The same input gives the same text (same checksums, nothing re-applied).
    EXPECT_EQ(Gerar(d, QStringLiteral("2026-09-15")), s);
    // A malformed table stops the build.
    Grava(d.filePath("nbs_cindop.csv"),
          "nbs,cindop,item_lc116,cclasstrib,dini_vig,dfim_vig\n12,3,1.01,000001,2026-01-01,\n");
    Gerar(d, QStringLiteral("2026-09-15"), &codigo);
    EXPECT_NE(codigo, 0);
}

TEST(GeradorMigracoes, ScriptQueNaoCoubeNoDiscoFalhaENaoFica)
{
    QTemporaryDir d;
    QByteArray script;
    for (int i = 0; i < 200; ++i) script += "UPDATE CONFIG SET DATA_ATUALIZACAO = CURRENT_TIMESTAMP;\n";
    Grava(d.filePath("a.sql"), script);
    const QString saida = d.filePath(QStringLiteral("saida.sql"));
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The writer's files may not grow past 4 KB: the disk is full for it.
    p.setChildProcessModifier([] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limite{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limite);
    });
    p.start(testsupport::binDir() + QStringLiteral("/gerar_migracoes"),
            {saida, d.path(), QStringLiteral("2026-09-15"), d.filePath(QStringLiteral("a.sql"))});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_NE(p.exitCode(), 0) << p.readAll().toStdString();
    EXPECT_FALSE(QFileInfo::exists(saida));
}
